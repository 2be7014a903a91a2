/*
 * Parses tab-separated column descriptions into captions and pixel widths, then applies them to a
 * tree widget's header.
 */
#include "widgets/list_columns.h"

#include <QTreeWidget>

namespace ravelin {

namespace {
// Dialog units are about a quarter of the average character width; a character is about 7 pixels.
constexpr int kPixelsPerFourUnits = 7;
constexpr int kDefaultWidth = 100;
} // namespace

std::vector<ListColumn> parseListColumns(const QString& description) {
    std::vector<ListColumn> columns;
    // Empty entries, such as those from two tabs in a row or a trailing tab, are skipped.
    for (const QString& entry : description.split(QLatin1Char('\t'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        bool ok = false;
        const int units = parts.size() > 1 ? parts[1].toInt(&ok) : 0;
        // For example, "Name|80" gives 80 * 7 / 4 = 140 pixels, and 10 units truncates to 17,
        // while "Name", "Name|x" or "Name|0" get the default 100.
        columns.push_back(
            {parts[0], ok && units > 0 ? units * kPixelsPerFourUnits / 4 : kDefaultWidth});
    }
    return columns;
}

void applyListColumns(QTreeWidget& list, const QString& description) {
    const std::vector<ListColumn> columns = parseListColumns(description);
    QStringList captions;
    for (const ListColumn& column : columns) {
        captions << column.caption;
    }
    // The column count is set before the labels, so every caption has a column to land in.
    list.setColumnCount(static_cast<int>(columns.size()));
    list.setHeaderLabels(captions);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        list.setColumnWidth(i, columns[static_cast<std::size_t>(i)].width);
    }
}

} // namespace ravelin
