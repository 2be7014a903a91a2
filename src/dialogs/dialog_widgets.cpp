/*
 * Implements the small builders the property dialogs share. A path row's button runs choosePath.
 * It picks a start folder from the field, the remembered folder or the home folder, and opens the
 * chooser of the given kind. It then stores the chosen folder in the settings store and returns
 * the path with native separators for the field. Selection boxes carry each entry's value as item
 * data, which selectChoice and choiceValue look up.
 */
#include "dialogs/dialog_widgets.h"

#include "core/catalogue.h"
#include "dialogs/dialog_context.h"
#include "platform/settings_store.h"
#include "widgets/file_chooser.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace ravelin {

namespace {

// Resource string id of the choose button's text.
constexpr int kChooseButton = 20014;

} // namespace

void fillChoices(QComboBox& box, const Catalogue& catalogue, std::span<const ChoiceEntry> entries) {
    box.clear();
    for (const ChoiceEntry& entry : entries) {
        box.addItem(resourceText(catalogue, entry.stringId, entry.fallback), entry.value);
    }
}

bool selectChoice(QComboBox& box, int value, bool firstWhenMissing) {
    const int index = box.findData(value);
    // For value 3 in a box holding 1, 2, 3, this selects index 2. For 4 it selects index 0 when
    // firstWhenMissing is set and the box is not empty, else -1, which clears the selection.
    box.setCurrentIndex(index >= 0 ? index : (firstWhenMissing && box.count() > 0 ? 0 : -1));
    return index >= 0;
}

int choiceValue(const QComboBox& box, int none) {
    // currentIndex -1 means nothing is selected, so none is returned instead of converting empty
    // data.
    return box.currentIndex() < 0 ? none : box.currentData().toInt();
}

QString chooserStartFolder(const SettingsStore& settings, std::string_view lastUsedName,
                           const QString& current, std::string_view subKey) {
    if (!current.trimmed().isEmpty()) {
        const QFileInfo info(current);
        // For a file path such as C:/work/list.txt the folder is C:/work; it is used only if it
        // exists.
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    const QString remembered =
        lastUsedName.empty() ? QString() : toQString(settings.readString(subKey, lastUsedName, ""));
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
        return remembered;
    }
    return QDir::homePath();
}

void rememberChosenFolder(SettingsStore& settings, std::string_view lastUsedName,
                          const QString& chosen, ChooserKind kind, std::string_view subKey) {
    // A cancelled chooser passes an empty text here, so cancelling leaves the remembered folder
    // alone.
    if (chosen.isEmpty() || lastUsedName.empty()) {
        return;
    }
    const QFileInfo info(chosen);
    // A folder chooser remembers the chosen folder itself; a file chooser remembers the folder
    // holding the file.
    const QString folder =
        kind == ChooserKind::Folder ? info.absoluteFilePath() : info.absolutePath();
    settings.writeString(subKey, lastUsedName, fromQString(folder));
}

QString choosePath(QWidget* parent, SettingsStore& settings, std::string_view lastUsedName,
                   ChooserKind kind, const QString& title, const QString& current,
                   const QString& filter, std::string_view subKey) {
    const QString start = chooserStartFolder(settings, lastUsedName, current, subKey);
    QString chosen;
    switch (kind) {
    case ChooserKind::OpenFile:
        chosen = filechooser::openFile(parent, title, start, filter);
        break;
    case ChooserKind::SaveFile:
        // The file may exist already (protocols and logs are appended to or replaced).
        chosen = filechooser::saveFile(parent, title, start, filter, nullptr, false);
        break;
    case ChooserKind::Folder:
        chosen = filechooser::folder(parent, title, start);
        break;
    }
    rememberChosenFolder(settings, lastUsedName, chosen, kind, subKey);
    return QDir::toNativeSeparators(chosen);
}

QString fileFilterFromPairs(const QString& pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over name and pattern pairs; a trailing odd part, such as the empty one after a final
    // bar, is ignored. "Text|*.txt|All (*.*)|*.*|" gives "Text (*.txt);;All (*.*)", and the
    // fallback "|" gives two empty parts and so an empty filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (name.isEmpty() && pattern.isEmpty()) {
            continue;
        }
        filters << (name.contains(QLatin1Char('(')) ? name : name + " (" + pattern + ")");
    }
    return filters.join(";;");
}

QWidget* pathRow(QLineEdit* field, const DialogContext& context, std::string_view lastUsedName,
                 ChooserKind kind, int titleId, std::string_view titleFallback, int filterId,
                 std::string_view subKey) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 lets the field take the row's spare width, leaving the button at its
    // natural size.
    layout->addWidget(field, 1);
    auto* button = new QPushButton(resourceText(context.catalogue, kChooseButton, "W\xe4hlen..."));
    button->setObjectName("chooseButton");
    layout->addWidget(button);
    const QString title = resourceText(context.catalogue, titleId, titleFallback);
    const QString filter = filterId != 0
                               ? fileFilterFromPairs(resourceText(context.catalogue, filterId, "|"))
                               : QString();
    // The context outlives the dialog; the names are copied because the caller's views may not.
    QObject::connect(button, &QPushButton::clicked, field,
                     [field, &settings = context.settings, name = std::string(lastUsedName), kind,
                      title, filter, key = std::string(subKey)] {
                         const QString chosen = choosePath(field->window(), settings, name, kind,
                                                           title, field->text(), filter, key);
                         // A cancelled chooser returns an empty text, which leaves the field as it
                         // was.
                         if (!chosen.isEmpty()) {
                             field->setText(chosen);
                         }
                     });
    return row;
}

bool saveDialogScreenshot(QWidget& dialog, const std::filesystem::path& file) {
    // A dialog that is not on a screen yet is shown off-screen only for the grab; one that is
    // (a running modal dialog) stays as it is, since hiding would end it.
    const bool wasVisible = dialog.isVisible();
    if (!wasVisible) {
        dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
        dialog.show();
    }
    // Lays the dialog out before grabbing, so that a dialog never shown is not grabbed at a
    // default size.
    dialog.adjustSize();
    const QPixmap pixmap = dialog.grab();
    if (!wasVisible) {
        dialog.hide();
    }
    std::error_code error;
    // A failure to create the folder goes into error instead of throwing; a folder that could not
    // be made shows up as save returning false.
    std::filesystem::create_directories(file.parent_path(), error);
    return pixmap.save(QString::fromStdString(file.string()), "PNG");
}

} // namespace ravelin
