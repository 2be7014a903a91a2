#pragma once

// List columns described by a resource string: "caption|width" entries separated by tabs, the
// width in dialog units.

#include <QString>
#include <vector>

class QTreeWidget;

namespace ravelin {

struct ListColumn {
    QString caption;
    int width = 0; // pixels
};

// Columns of a description; an entry without a usable width gets 100.
std::vector<ListColumn> parseListColumns(const QString& description);
// Sets the tree's header captions and widths from a description.
void applyListColumns(QTreeWidget& list, const QString& description);

} // namespace ravelin
