// The administration tree's view of the job service on this machine: each served job's last
// run and next firing as its tool tip, and the command that fires its immediate starts now.

#include "admin/admin_window.h"
#include "service/control_socket.h"
#include "widgets/qt_text.h"
#include "widgets/shell_environment.h"

#include <QTreeWidget>

namespace ravelin {

namespace {

// Roles of the data stored in column 0 of each tree item: its TreeItemType, its folder index and
// its job index. showServed reads all three to find an item's served job.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;

// Catalogue ids of the tool tip lines; each is passed to m_env.text with a German fallback.
constexpr int kLastRunText = 3460;
constexpr int kRunningText = 3461;
constexpr int kReturnCodesText = 3462;
constexpr int kNotRunText = 3463;
constexpr int kNextFiringText = 3464;
constexpr int kNotServedText = 3465;

// Fills the %s of a text in order.
QString filled(QString text, std::initializer_list<std::string_view> values) {
    // Each "%s" is replaced from left to right by the next value. Values left over once the
    // placeholders run out are dropped, and a "%s" with no value stays as it is. For example, "%s
    // bis %s" with three values uses only the first two.
    for (const std::string_view value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        if (at < 0) {
            break;
        }
        text.replace(at, 2, toQString(value));
    }
    return text;
}

} // namespace

// m_served reads the runtime directory again, and then every job item's tool tip is rebuilt from
// the new state.
void AdminWindow::refreshServed() {
    m_served.refresh(defaultRuntimeDirectory());
    showServed();
}

// Returns null for a negative or out-of-range place, so an item whose indices no longer fit the
// model finds nothing. Otherwise the served job is looked up by the job file's full path.
const ServedJobStatus* AdminWindow::servedStatus(int folder, int index) const {
    if (folder < 0 || index < 0) {
        return nullptr;
    }
    const auto& jobs = m_model.folders();
    if (static_cast<std::size_t>(folder) >= jobs.size() ||
        static_cast<std::size_t>(index) >= jobs[static_cast<std::size_t>(folder)].jobs.size()) {
        return nullptr;
    }
    return m_served.find(
        m_model.jobPath(static_cast<std::size_t>(folder), static_cast<std::size_t>(index)));
}

// A failed job shows only its problem. Otherwise the lines are joined with newlines, in this
// order: the running start, the last run (plus its return codes when there are any) when an
// outcome is known, the not-yet-run text only when the job is neither running nor finished, and
// then the next firing if one is set.
QString AdminWindow::servedText(const ServedJobStatus& job) const {
    QStringList lines;
    if (job.state == "failed") {
        return filled(m_env.text(kNotServedText, "Nicht ausgef\xfchrt: %s"), {job.problem});
    }
    if (job.state == "running") {
        lines << filled(m_env.text(kRunningText, "L\xe4uft seit %s"), {job.lastStart});
    }
    if (!job.outcome.empty()) {
        lines << filled(m_env.text(kLastRunText, "Letzter Lauf: %s bis %s, %s"),
                        {job.lastStart, job.lastEnd, job.outcome});
        if (!job.returnCodes.empty()) {
            lines << filled(m_env.text(kReturnCodesText, "R\xfc"
                                                         "ckgabewerte: %s"),
                            {job.returnCodes});
        }
    } else if (job.state != "running") {
        lines << m_env.text(kNotRunText, "Noch nicht gelaufen");
    }
    if (!job.nextFiring.empty()) {
        lines << filled(m_env.text(kNextFiringText, "N\xe4"
                                                    "chster Start: %s"),
                        {job.nextFiring});
    }
    return lines.join(QLatin1Char('\n'));
}

// The iterator visits nested items too, so the jobs under every folder are reached. Only job and
// demo job items are touched, and an empty text clears the tip of a job the service does not know.
void AdminWindow::showServed() {
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const auto type = static_cast<TreeItemType>(item->data(0, kTypeRole).toInt());
        if (type != TreeItemType::Job && type != TreeItemType::DemoJob) {
            continue;
        }
        const ServedJobStatus* served =
            servedStatus(item->data(0, kFolderRole).toInt(), item->data(0, kIndexRole).toInt());
        item->setToolTip(0, served != nullptr ? servedText(*served) : QString());
    }
}

// A job is runnable when the service knows its path and its state is not "failed".
bool AdminWindow::servedJobRunnable(int folder, int index) const {
    const ServedJobStatus* served = servedStatus(folder, index);
    return served != nullptr && served->state != "failed";
}

void AdminWindow::runServedJob(int folder, int index) {
    // Also reached from the frame, where no menu entry was disabled.
    if (!servedJobRunnable(folder, index)) {
        return;
    }
    const ServedJobStatus* served = servedStatus(folder, index);
    // start returns a text only when the service refused, and that text is shown under
    // "ServiceStartRefused". The refresh that follows runs in every case, so the tool tip shows
    // the state after the attempt.
    if (const std::optional<std::string> refused = m_served.start(*served)) {
        m_env.ui().errorBox(BoxKind::Error, "ServiceStartRefused", {*refused});
    }
    refreshServed();
}

} // namespace ravelin
