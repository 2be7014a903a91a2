#pragma once

// The works going on in a run, one row per worker: its object's name and counts as text, a bar
// of the files dealt with and, while a large file is under way, a bar of that file's bytes. The
// view hides itself while no work goes on.

#include "core/user_interface.h"

#include <QWidget>
#include <cstdint>
#include <map>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace ravelin {

class Catalogue;

class WorkProgressView : public QWidget {
    Q_OBJECT
public:
    // catalogue gives the texts and must outlive the view.
    explicit WorkProgressView(const Catalogue& catalogue, QWidget* parent = nullptr);

    // Shows how far report's worker has come; the row of an ended work goes.
    void report(const WorkProgress& report);
    // Removes every row, for a run that ended without its workers saying so.
    void clear();
    int rowCount() const { return static_cast<int>(m_rows.size()); }

private:
    struct Row {
        QWidget* box = nullptr;
        QLabel* text = nullptr;
        QProgressBar* files = nullptr;
        QProgressBar* bytes = nullptr;
    };
    Row makeRow();

    const Catalogue& m_catalogue;
    QVBoxLayout* m_layout = nullptr;
    std::map<std::uint64_t, Row> m_rows; // by worker
};

} // namespace ravelin
