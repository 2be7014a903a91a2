#pragma once

// The command-line runner's way of talking to people. Everything it says goes to the error
// stream, so that standard output carries nothing but what the command itself prints (run lines
// that a script may parse). Boxes appear as "<caption>: <text>". Questions, break points and the
// dialog action's box are asked when standard input is a terminal; without one nobody can answer,
// so questions answer no, break points continue and boxes answer Ok, each of the latter two
// leaving a notice. Run-information lines are handed to a hook, since the runner formats them
// itself. Catalogue texts are Windows-1252; the streams carry UTF-8. On a terminal the progress of
// long work can be shown in one line that is rewritten in place and moved out of the way of
// everything else written.

#include "core/catalogue.h"
#include "core/user_interface.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace ravelin {

class TerminalUserInterface : public UserInterface {
public:
    using RunInfoHook = std::function<void(const RunInfoLine&)>;

    // catalogue, stream and input must outlive the object. interactive defaults to whether
    // standard input is a terminal.
    TerminalUserInterface(const Catalogue& catalogue, std::ostream& err, std::istream& in,
                          std::optional<bool> interactive = std::nullopt);
    TerminalUserInterface(const Catalogue& catalogue, std::ostream& err);

    // Replaces the hook that receives run-information lines (by default they are dropped). The
    // hook runs under this object's lock and must not call back into it.
    void setRunInfoHook(RunInfoHook hook) { m_runInfoHook = std::move(hook); }

    // Shows the progress of the works under way as one line on the error stream, which must be
    // a terminal: the line is rewritten with a carriage return and cut to columns() - 1
    // characters so that it never wraps. Without this, progress is not shown.
    void showProgressLine(std::function<std::size_t()> columns);
    // Takes the line away and forgets every work: at the end of a run, where a worker left
    // behind never says that it ended.
    void endProgressLine();

    void errorBox(BoxKind kind, std::string_view key,
                  const std::vector<std::string>& params = {}) override;
    bool questionBox(std::string_view key, const std::vector<std::string>& params = {}) override;
    void runInfo(const RunInfoLine& line) override;
    BreakDecision breakPoint(const BreakPointRequest& request) override;
    PopupAnswer popup(const PopupRequest& request) override;
    void progress(const WorkProgress& report) override;

private:
    // The catalogue text of a "MESSAGES" key with its parameters, made safe for the terminal.
    std::string message(std::string_view key, const std::vector<std::string>& params = {}) const;
    // The first character of the next answer line, lower-cased; nothing at the end of input.
    std::optional<char> readAnswer();
    std::optional<BreakDecision> askBreak(const BreakPointRequest& request);
    PopupAnswer askPopup(const PopupRequest& request);
    // The progress line makes room for other output and comes back after it.
    void hideProgress();
    void drawProgress();
    std::string progressText(const WorkProgress& report) const;

    const Catalogue& m_catalogue;
    std::ostream& m_err;
    std::istream& m_in;
    bool m_interactive;
    RunInfoHook m_runInfoHook;
    std::function<std::size_t()> m_columns;
    std::map<std::uint64_t, WorkProgress> m_works; // by worker, in the order they started
    bool m_progressShown = false;
    // Worker threads of actions call in concurrently; their lines must not interleave.
    std::mutex m_mutex;
};

} // namespace ravelin
