#pragma once

// The command-line runner's way of talking to people. Everything it says goes to the error
// stream, so that standard output carries nothing but what the command itself prints (run lines
// that a script may parse). Boxes appear as "<caption>: <text>". Questions, break points and the
// dialog action's box are asked when standard input is a terminal; without one nobody can answer,
// so questions answer no, break points continue and boxes answer Ok, each of the latter two
// leaving a notice. Run-information lines are handed to a hook, since the runner formats them
// itself. Catalogue texts are Windows-1252; the streams carry UTF-8.

#include "core/catalogue.h"
#include "core/user_interface.h"

#include <functional>
#include <iosfwd>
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

    void errorBox(BoxKind kind, std::string_view key,
                  const std::vector<std::string>& params = {}) override;
    bool questionBox(std::string_view key, const std::vector<std::string>& params = {}) override;
    void runInfo(const RunInfoLine& line) override;
    BreakDecision breakPoint(const BreakPointRequest& request) override;
    PopupAnswer popup(const PopupRequest& request) override;

private:
    // The catalogue text of a "MESSAGES" key, converted for the terminal.
    std::string message(std::string_view key, const std::vector<std::string>& params = {}) const;
    // The first character of the next answer line, lower-cased; nothing at the end of input.
    std::optional<char> readAnswer();
    std::optional<BreakDecision> askBreak(const BreakPointRequest& request);
    PopupAnswer askPopup(const PopupRequest& request);

    const Catalogue& m_catalogue;
    std::ostream& m_err;
    std::istream& m_in;
    bool m_interactive;
    RunInfoHook m_runInfoHook;
    // Worker threads of actions call in concurrently; their lines must not interleave.
    std::mutex m_mutex;
};

} // namespace ravelin
