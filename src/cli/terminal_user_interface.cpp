/*
 * Implements the user-interface calls for the command-line runner. Boxes, questions, break points
 * and popups are written to the error stream, and answers are read one line at a time from the
 * input stream, but only when the object is interactive. The overridden calls and the
 * progress-line calls lock m_mutex. Before writing, they take the progress line away with
 * hideProgress, and afterwards they draw it again with drawProgress, so no other text lands inside
 * the rewritten line. Progress reports are kept in m_works by worker, and only after
 * showProgressLine has supplied a columns function. Catalogue texts pass through terminalMessage,
 * terminalText or cp1252ToUtf8 before they reach the stream.
 */
#include "cli/terminal_user_interface.h"

#include "cli/run_output.h"
#include "core/work_progress_text.h"
#include "platform/cp1252.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <unistd.h>

namespace ravelin {
namespace {

// Error and any value the switch does not list both fall through to "Error", so the caption key is
// one of three.
std::string_view captionKey(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning:
        return "Warning";
    case BoxKind::Information:
        return "Info";
    case BoxKind::Error:
        break;
    }
    return "Error";
}

struct ButtonRow {
    PopupAnswer answer;
    std::string_view key;
};

// The rows come in the order they are numbered on screen, so the first row is choice 1. Ok, and
// any value the switch does not list, gives a single Ok button.
std::vector<ButtonRow> buttonsOf(PopupButtons buttons) {
    constexpr ButtonRow ok{PopupAnswer::Ok, "ButtonOk"};
    constexpr ButtonRow cancel{PopupAnswer::Cancel, "ButtonCancel"};
    constexpr ButtonRow yes{PopupAnswer::Yes, "ButtonYes"};
    constexpr ButtonRow no{PopupAnswer::No, "ButtonNo"};
    constexpr ButtonRow retry{PopupAnswer::Retry, "ButtonRetry"};
    switch (buttons) {
    case PopupButtons::OkCancel:
        return {ok, cancel};
    case PopupButtons::YesNo:
        return {yes, no};
    case PopupButtons::YesNoCancel:
        return {yes, no, cancel};
    case PopupButtons::RetryCancel:
        return {retry, cancel};
    case PopupButtons::AbortRetryIgnore:
        return {{PopupAnswer::Abort, "ButtonAbort"}, retry, {PopupAnswer::Ignore, "ButtonIgnore"}};
    case PopupButtons::Ok:
        break;
    }
    return {ok};
}

} // namespace

// When interactive is given, it overrides the isatty test. That test looks at the process's
// standard input, not at the in stream, so a caller passing its own stream usually passes
// interactive as well.
TerminalUserInterface::TerminalUserInterface(const Catalogue& catalogue, std::ostream& err,
                                             std::istream& in, std::optional<bool> interactive)
    : m_catalogue(catalogue), m_err(err), m_in(in),
      m_interactive(interactive.value_or(::isatty(STDIN_FILENO) == 1)) {}

TerminalUserInterface::TerminalUserInterface(const Catalogue& catalogue, std::ostream& err)
    : TerminalUserInterface(catalogue, err, std::cin) {}

// Looks the key up through Catalogue::message and passes the result through terminalMessage before
// it is written.
std::string TerminalUserInterface::message(std::string_view key,
                                           const std::vector<std::string>& params) const {
    // Parameters come from jobs, files, servers and mails.
    return terminalMessage(m_catalogue.message(key, params));
}

// Flushes first, so that a prompt written without a newline is visible before getline blocks. End
// of input or a failed read gives nullopt. A blank or all-whitespace line gives '\0'. Otherwise
// the first non-blank character comes back lower-cased, so "  Yes" gives 'y'. The unsigned char
// cast keeps bytes of 0x80 and above away from tolower as negative values.
std::optional<char> TerminalUserInterface::readAnswer() {
    m_err.flush();
    std::string line;
    if (!std::getline(m_in, line)) {
        return std::nullopt;
    }
    const auto first = line.find_first_not_of(" \t");
    return first == std::string::npos
               ? '\0'
               : static_cast<char>(std::tolower(static_cast<unsigned char>(line[first])));
}

void TerminalUserInterface::errorBox(BoxKind kind, std::string_view key,
                                     const std::vector<std::string>& params) {
    // A box is only written, never answered, so it appears whether or not the object is
    // interactive.
    const std::lock_guard lock(m_mutex);
    hideProgress();
    m_err << message(captionKey(kind)) << ": " << message(key, params) << '\n';
    drawProgress();
    m_err.flush();
}

bool TerminalUserInterface::questionBox(std::string_view key,
                                        const std::vector<std::string>& params) {
    const std::lock_guard lock(m_mutex);
    // Without a terminal, the question answers no and writes nothing, so the progress line stays
    // untouched.
    if (!m_interactive) {
        return false;
    }
    hideProgress();
    // The question text comes from the QUESTIONS section rather than the message section. The
    // prompt ends in a space with no newline, so the answer is typed on the same line.
    m_err << terminalMessage(m_catalogue.text("QUESTIONS", key, params)) << ' '
          << message("CliYesNoPrompt") << ' ';
    // At end of input the answer is nullopt, which equals neither letter, so the question counts
    // as answered no.
    const auto answer = readAnswer();
    drawProgress();
    // 'j' is the German yes.
    return answer == 'y' || answer == 'j';
}

void TerminalUserInterface::runInfo(const RunInfoLine& line) {
    const std::lock_guard lock(m_mutex);
    // Without a hook the line is dropped, and the progress line is not redrawn for nothing.
    if (m_runInfoHook) {
        hideProgress();
        m_runInfoHook(line);
        drawProgress();
    }
}

// Interactive or not, the call ends in Continue with a notice whenever askBreak gives no decision,
// which is what happens when input ends at the prompt.
BreakDecision TerminalUserInterface::breakPoint(const BreakPointRequest& request) {
    const std::lock_guard lock(m_mutex);
    hideProgress();
    if (m_interactive) {
        if (const auto decision = askBreak(request)) {
            drawProgress();
            return *decision;
        }
    }
    m_err << message("CliBreakPointPassed", {request.objectName}) << '\n';
    drawProgress();
    m_err.flush();
    return BreakDecision::Continue;
}

// Prints the location and every variable as name, value and type, then prompts until a known
// letter arrives. An unknown letter repeats the prompt, and an empty line continues.
std::optional<BreakDecision> TerminalUserInterface::askBreak(const BreakPointRequest& request) {
    m_err << message("CliBreakPointAt", {request.objectName, request.returnCodeText}) << '\n';
    for (const VariableRow& row : request.variables) {
        m_err << "  " << terminalText(row.name) << " = " << terminalText(row.value) << " ("
              << terminalText(row.typeName) << ")\n";
    }
    while (true) {
        m_err << message("CliBreakPointPrompt") << ' ';
        const auto answer = readAnswer();
        if (!answer) {
            return std::nullopt;
        }
        // Both the German and the English initials are understood.
        switch (*answer) {
        case '\0':
        case 'c':
        case 'w':
            return BreakDecision::Continue;
        case 's':
        case 'e':
            return BreakDecision::SingleStep;
        case 'a':
            return BreakDecision::Abort;
        default:
            break;
        }
    }
}

// Without a terminal, the popup answers Ok and leaves a notice carrying its title and text.
PopupAnswer TerminalUserInterface::popup(const PopupRequest& request) {
    const std::lock_guard lock(m_mutex);
    hideProgress();
    PopupAnswer answer = PopupAnswer::Ok;
    if (m_interactive) {
        answer = askPopup(request);
    } else {
        m_err << message("CliPopupAnswered", {request.title, request.text}) << '\n';
    }
    drawProgress();
    m_err.flush();
    return answer;
}

// Buttons are numbered from 1 on one line. A reply whose first character is a valid number returns
// that button's answer, and any other reply repeats the prompt.
PopupAnswer TerminalUserInterface::askPopup(const PopupRequest& request) {
    const std::vector<ButtonRow> buttons = buttonsOf(request.buttons);
    m_err << terminalMessage(request.title) << '\n' << terminalMessage(request.text) << '\n';
    while (true) {
        for (std::size_t n = 0; n < buttons.size(); ++n) {
            m_err << (n == 0 ? "" : "  ") << n + 1 << ") " << message(buttons[n].key);
        }
        m_err << "  ? ";
        const auto answer = readAnswer();
        if (!answer) {
            return PopupAnswer::Ok;
        }
        // For '2' with YesNo the index is 1, which gives No. For '4' with three buttons the index
        // is 3, which is not below the size, so the prompt repeats. A character below '1' wraps to
        // a huge index, but the >= '1' test rejects it first.
        const auto chosen = static_cast<std::size_t>(*answer - '1');
        if (*answer >= '1' && chosen < buttons.size()) {
            return buttons[chosen].answer;
        }
    }
}

// Only stores the function; nothing is drawn until the first report arrives. columns is called on
// every draw, so a resized terminal is followed.
void TerminalUserInterface::showProgressLine(std::function<std::size_t()> columns) {
    const std::lock_guard lock(m_mutex);
    m_columns = std::move(columns);
}

// m_columns stays set, so reports arriving afterwards start a new line.
void TerminalUserInterface::endProgressLine() {
    const std::lock_guard lock(m_mutex);
    hideProgress();
    m_works.clear();
}

void TerminalUserInterface::progress(const WorkProgress& report) {
    const std::lock_guard lock(m_mutex);
    // Before showProgressLine, reports are dropped without being recorded.
    if (!m_columns) {
        return;
    }
    // An ended report removes its worker. The last worker to end clears the line instead of
    // redrawing it.
    if (report.ended) {
        m_works.erase(report.worker);
    } else {
        m_works[report.worker] = report;
    }
    if (m_works.empty()) {
        hideProgress();
    } else {
        drawProgress();
    }
}

// The conversion happens before drawProgress counts characters, so the width cut counts UTF-8
// characters rather than Windows-1252 bytes.
std::string TerminalUserInterface::progressText(const WorkProgress& report) const {
    return cp1252ToUtf8(workProgressText(m_catalogue, report));
}

void TerminalUserInterface::hideProgress() {
    // Writes nothing when no line is shown, so the many calls that hide before writing emit no
    // escape codes when progress is off.
    if (m_progressShown) {
        // Back to the start of the line and clear it.
        m_err << "\r\x1b[K";
        m_err.flush();
        m_progressShown = false;
    }
}

void TerminalUserInterface::drawProgress() {
    if (!m_columns || m_works.empty()) {
        return;
    }
    std::string line;
    // Workers are joined in the map's key order, with "  |  " between them.
    for (const auto& [worker, report] : m_works) {
        line += (line.empty() ? "" : "  |  ") + progressText(report);
    }
    // A line longer than the terminal wraps, and the carriage return then rewrites only its
    // last part; names may hold control characters.
    const std::size_t width = std::max<std::size_t>(m_columns(), 2) - 1;
    std::string shown;
    std::size_t characters = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Only lead bytes are counted; continuation bytes (10xxxxxx) follow their lead byte, so a
        // kept character is never split.
        const bool continuation = (byte & 0xC0) == 0x80;
        if (!continuation && ++characters > width) {
            break;
        }
        // Control bytes and DEL become '?', so a name holding a newline or an escape sequence
        // cannot move the cursor.
        shown += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    // The carriage return goes back to column 0, and the trailing erase clears what remains of a
    // longer earlier line.
    m_err << '\r' << shown << "\x1b[K";
    m_err.flush();
    m_progressShown = true;
}

} // namespace ravelin
