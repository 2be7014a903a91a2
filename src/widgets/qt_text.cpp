/*
 * Converts between the core's Windows-1252 strings and QString by way of UTF-8, and between paths
 * and QString by way of Qt's file-name encoding. It also reads resource strings and file-dialog
 * filters for the widgets.
 */
#include "widgets/qt_text.h"

#include "core/catalogue.h"
#include "platform/cp1252.h"

#include <QFile>
#include <QStringList>

namespace ravelin {

QString toQString(std::string_view cp1252) {
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

std::string fromQString(const QString& text) {
    return utf8ToCp1252(text.toStdString());
}

bool fitsCp1252(const QString& text) {
    // The text goes there and back: any character replaced by '?' changes the result, so the
    // comparison fails, while a real '?' survives.
    return toQString(fromQString(text)) == text;
}

std::filesystem::path pathFromQString(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QString pathToQString(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QString resourceText(const Catalogue& catalogue, int id, std::string_view fallback) {
    const ResourceStrings& strings = catalogue.resourceStrings();
    // An empty fallback calls the one-argument lookup, so that lookup's own default applies.
    return toQString(fallback.empty() ? strings.text(id) : strings.text(id, fallback));
}

QString dialogFilter(const QString& resource) {
    const QStringList parts = resource.split(QLatin1Char('|'));
    QStringList captions;
    // Takes the even-indexed parts. For example, "Jobs (*.job)|*.job|All (*.*)|*.*|" gives "Jobs
    // (*.job);;All (*.*)", and the empty piece after the last bar has no partner, so it is
    // skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        captions << parts[i];
    }
    return captions.join(QStringLiteral(";;"));
}

} // namespace ravelin
