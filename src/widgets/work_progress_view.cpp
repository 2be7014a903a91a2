/*
 * Keeps one row per worker id, made on the worker's first report and deleted when a report says
 * its work ended. Each report refreshes that row's label and two bars from its counts, which are
 * scaled to thousandths so that large totals fit a QProgressBar. The view shows itself on any live
 * report and hides once the last row goes or clear() runs.
 */
#include "widgets/work_progress_view.h"

#include "core/work_progress_text.h"
#include "widgets/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelin {

namespace {

// Bars count in thousandths: counts may pass what an int holds.
constexpr int kBarSteps = 1000;

// The share of done in total, with done clamped to total, scaled to 0..1000. For example, 3 of 8
// files gives 375. A zero total gives 0, so an empty count shows an empty bar rather than dividing
// by zero.
int barValue(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        return 0;
    }
    const long double share = static_cast<long double>(std::min(done, total)) / total;
    return static_cast<int>(share * kBarSteps);
}

QProgressBar* makeBar(const char* name) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, kBarSteps);
    return bar;
}

} // namespace

WorkProgressView::WorkProgressView(const Catalogue& catalogue, QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    setVisible(false);
}

WorkProgressView::Row WorkProgressView::makeRow() {
    Row row;
    row.box = new QWidget;
    row.text = new QLabel;
    row.text->setObjectName(QStringLiteral("progressText"));
    row.text->setTextFormat(Qt::PlainText);
    row.files = makeBar("filesBar");
    row.bytes = makeBar("bytesBar");
    // Keeps the rows' columns in line whether or not a large file is under way.
    QSizePolicy policy = row.bytes->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    row.bytes->setSizePolicy(policy);
    auto* layout = new QHBoxLayout(row.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row.text, 2);
    layout->addWidget(row.files, 2);
    layout->addWidget(row.bytes, 1);
    m_layout->addWidget(row.box);
    return row;
}

void WorkProgressView::report(const WorkProgress& report) {
    auto found = m_rows.find(report.worker);
    if (report.ended) {
        if (found != m_rows.end()) {
            // The label and bars are children of box through its layout, so they go with it.
            delete found->second.box;
            m_rows.erase(found);
        }
        setVisible(!m_rows.empty());
        return;
    }
    if (found == m_rows.end()) {
        found = m_rows.emplace(report.worker, makeRow()).first;
    }
    const Row& row = found->second;
    const WorkCount& count = report.count;
    row.text->setText(toQString(workProgressText(m_catalogue, report)));
    // While files are still being collected, how far the work has come is not known yet.
    row.files->setMaximum(count.collecting ? 0 : kBarSteps);
    row.files->setValue(barValue(count.filesDone, count.filesFound));
    row.bytes->setVisible(count.bytesTotal > 0);
    row.bytes->setValue(barValue(count.bytesDone, count.bytesTotal));
    setVisible(true);
}

void WorkProgressView::clear() {
    // Each box takes its own label and bars with it; the map is emptied afterwards so no dangling
    // Row stays behind.
    for (const auto& [worker, row] : m_rows) {
        delete row.box;
    }
    m_rows.clear();
    setVisible(false);
}

} // namespace ravelin
