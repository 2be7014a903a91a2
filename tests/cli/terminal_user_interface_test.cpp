/*
 * Drives TerminalUserInterface with an in-memory catalogue, an output string stream standing in
 * for the error stream and an input string stream standing in for the keyboard. Terminal bundles
 * the three, and its interactive flag decides whether questions read answers or fall back at once.
 * The tests cover re-encoding of single-byte texts, fallbacks without a terminal or at end of
 * input, escaping of control characters in outside text, routing of run-info lines to a hook, and
 * the single progress line that other output has to pass around.
 */
#include "cli/terminal_user_interface.h"

#include <sstream>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Holds the message keys the interface looks up; %1 and %2 are filled from the call's arguments in
// order. The texts are single-byte, so every expectation below shows their special characters as
// two-byte UTF-8 sequences.
const Catalogue kCatalogue = Catalogue::fromText("[MESSAGES]\n"
                                                 "Error=Fehler\n"
                                                 "Warning=Warnung\n"
                                                 "FileCreate=Datei %1 nicht angelegt\n"
                                                 "CliBreakPointPassed=passed %1\n"
                                                 "CliPopupAnswered=ok %1/%2\n"
                                                 "ButtonYes=Ja\nButtonNo=Nein\n"
                                                 "ProgressCollecting=%1 gefunden\n"
                                                 "ProgressFiles=%1/%2\n"
                                                 "ProgressBytes=%1/%2 MB\n"
                                                 "[QUESTIONS]\n"
                                                 "DeleteJob=Job %1 l\xF6schen?\n");

// err and in are declared before ui, so both exist before ui is constructed and keeps them; in is
// filled from input in the initialiser list before ui is built.
struct Terminal {
    explicit Terminal(bool interactive, std::string input = "")
        : in(std::move(input)), ui(kCatalogue, err, in, interactive) {}
    std::ostringstream err;
    std::istringstream in;
    TerminalUserInterface ui;
};

TEST(TerminalUserInterface, BoxesGoToTheErrorStreamInUtf8) {
    Terminal terminal(false);
    // The second call uses a key missing from the catalogue, so the key itself is shown after the
    // kind label.
    terminal.ui.errorBox(BoxKind::Error, "FileCreate", {"/tmp/\xE4.atp"});
    terminal.ui.errorBox(BoxKind::Warning, "Unknown");
    EXPECT_EQ(terminal.err.str(), "Fehler: Datei /tmp/\xC3\xA4.atp nicht angelegt\n"
                                  "Warnung: Unknown\n");
}

// Without a terminal the question is answered no even though "j" is waiting, and nothing is read.
// The break point and pop-up only report that they passed, through the CliBreakPointPassed and
// CliPopupAnswered texts.
TEST(TerminalUserInterface, WithoutATerminalNobodyIsAsked) {
    Terminal terminal(false, "j\n");
    EXPECT_FALSE(terminal.ui.questionBox("DeleteJob", {"A"}));
    EXPECT_EQ(terminal.ui.breakPoint({"Copy", "Ok", {}}), BreakDecision::Continue);
    EXPECT_EQ(terminal.ui.popup({"Titel", "Text", PopupButtons::YesNo, PopupIcon::Question}),
              PopupAnswer::Ok);
    EXPECT_EQ(terminal.err.str(), "passed Copy\nok Titel/Text\n");
}

TEST(TerminalUserInterface, OnATerminalAnswersAreRead) {
    // The answers are consumed in order: "j" gives yes, "no" and the empty line give no, "x" is
    // unknown and asked again, then "e" gives a single step, "a" aborts, and "2" picks the second
    // pop-up button.
    Terminal terminal(true, "j\nno\n\nx\ne\na\n2\n");
    EXPECT_TRUE(terminal.ui.questionBox("DeleteJob", {"A"}));
    EXPECT_FALSE(terminal.ui.questionBox("DeleteJob", {"B"}));
    EXPECT_FALSE(terminal.ui.questionBox("DeleteJob", {"C"}));
    // An unknown answer asks again.
    EXPECT_EQ(terminal.ui.breakPoint({"Copy", "Ok", {{"Copy.Count", "3", "Integer"}}}),
              BreakDecision::SingleStep);
    EXPECT_EQ(terminal.ui.breakPoint({"Copy", "Ok", {}}), BreakDecision::Abort);
    EXPECT_EQ(terminal.ui.popup({"T", "X", PopupButtons::YesNo, PopupIcon::None}), PopupAnswer::No);
    EXPECT_NE(terminal.err.str().find("Job A l\xC3\xB6schen?"), std::string::npos);
    EXPECT_NE(terminal.err.str().find("Copy.Count = 3 (Integer)"), std::string::npos);
    EXPECT_NE(terminal.err.str().find("1) Ja  2) Nein"), std::string::npos);
}

TEST(TerminalUserInterface, AVariableCannotActOnTheTerminalAtABreakPoint) {
    Terminal terminal(true, "a\n");
    EXPECT_EQ(
        terminal.ui.breakPoint({"Get", "Ok", {{"Body", "\x1b[2J\r\nnext\tline \xE4", "Text"}}}),
        BreakDecision::Abort);
    EXPECT_NE(terminal.err.str().find("  Body = \\u001b[2J  next line \xC3\xA4 (Text)\n"),
              std::string::npos)
        << terminal.err.str();
}

// Boxes and pop-ups show texts from jobs, files, servers and mails: they may run over several
// lines, but nothing in them may act on the terminal.
TEST(TerminalUserInterface, NoOutsideTextCanActOnTheTerminalInABoxOrPopup) {
    const std::string hostile = "a\x1b]0;owned\x07\r\nb\rc\td\x7f\xE4";
    const std::string shown = "a\\u001b]0;owned\\u0007\nb\\u000dc\td\\u007f\xC3\xA4";
    Terminal quiet(false);
    quiet.ui.errorBox(BoxKind::Error, "FileCreate", {hostile});
    quiet.ui.popup({hostile, "x", PopupButtons::Ok, PopupIcon::None});
    quiet.ui.breakPoint({hostile, "Ok", {}});
    EXPECT_EQ(quiet.err.str(), "Fehler: Datei " + shown + " nicht angelegt\n" + "ok " + shown +
                                   "/x\n" + "passed " + shown + "\n");
    Terminal asked(true, "n\n1\n");
    EXPECT_FALSE(asked.ui.questionBox("DeleteJob", {hostile}));
    EXPECT_EQ(asked.ui.popup({hostile, hostile, PopupButtons::YesNo, PopupIcon::None}),
              PopupAnswer::Yes);
    // With a terminal, not one raw ESC byte may reach the stream, including in the questions that
    // are really asked.
    EXPECT_EQ(asked.err.str().find('\x1b'), std::string::npos) << asked.err.str();
    EXPECT_NE(asked.err.str().find("Job " + shown + " l\xC3\xB6schen?"), std::string::npos);
    // A pop-up that asks shows its title and its text each on a line of its own.
    EXPECT_NE(asked.err.str().find(shown + "\n" + shown + "\n"), std::string::npos);
}

// Interactive, but the input is empty: every call gets the same answer as in the case without a
// terminal.
TEST(TerminalUserInterface, EndOfInputOnATerminalFallsBackLikeNoTerminal) {
    Terminal terminal(true);
    EXPECT_FALSE(terminal.ui.questionBox("DeleteJob"));
    EXPECT_EQ(terminal.ui.breakPoint({"Copy", "", {}}), BreakDecision::Continue);
    EXPECT_EQ(terminal.ui.popup({"T", "X", PopupButtons::OkCancel, PopupIcon::None}),
              PopupAnswer::Ok);
}

// A run-info line is dropped while no hook is set, and even with a hook nothing is written to the
// error stream.
TEST(TerminalUserInterface, RunInfoLinesReachOnlyTheHook) {
    Terminal terminal(false);
    RunInfoLine line;
    line.key = "ExecBegin";
    terminal.ui.runInfo(line); // no hook: dropped
    std::vector<std::string> seen;
    terminal.ui.setRunInfoHook([&](const RunInfoLine& l) { seen.push_back(l.key); });
    terminal.ui.runInfo(line);
    EXPECT_EQ(seen, std::vector<std::string>{"ExecBegin"});
    EXPECT_EQ(terminal.err.str(), "");
}

// Without showProgressLine, progress reports print nothing at all.
TEST(TerminalUserInterface, ProgressIsShownOnlyWhereAskedFor) {
    Terminal terminal(false);
    terminal.ui.progress({1, "Kopieren", {false, 1, 2, 0, 0}, false});
    EXPECT_EQ(terminal.err.str(), "");
}

// One line, rewritten in place, that makes way for every other output and goes at the end.
TEST(TerminalUserInterface, ProgressLineIsRewrittenAndMakesWayForOtherOutput) {
    // The width callback is read at each redraw, so changing columns later changes how far the
    // line is cut.
    Terminal terminal(false);
    std::size_t columns = 80;
    terminal.ui.showProgressLine([&columns] { return columns; });
    terminal.ui.setRunInfoHook(
        [&](const RunInfoLine& line) { terminal.err << line.message << '\n'; });
    const auto taken = [&] {
        std::string text = terminal.err.str();
        terminal.err.str("");
        return text;
    };

    // Each redraw starts with CR and ends with ESC [K so that leftovers from a longer earlier line
    // are erased. Workers are joined with "  |  ".
    terminal.ui.progress({7, "Kopieren", {true, 0, 120, 0, 0}, false});
    EXPECT_EQ(taken(), "\rKopieren: 120 gefunden\x1b[K");
    terminal.ui.progress({9, "L\xF6schen", {false, 3, 40, 0, 0}, false});
    EXPECT_EQ(taken(), "\rKopieren: 120 gefunden  |  L\xC3\xB6schen: 3/40\x1b[K");
    terminal.ui.runInfo({1, "10:00:00", "Log", "WriteLog", {}, "eine Zeile", ""});
    terminal.ui.errorBox(BoxKind::Warning, "FileCreate", {"x"});
    const std::string both = "\rKopieren: 120 gefunden  |  L\xC3\xB6schen: 3/40\x1b[K";
    // Before any other output the line is cleared with CR ESC [K, the output is written, and then
    // the line is drawn again in full.
    EXPECT_EQ(taken(),
              "\r\x1b[Keine Zeile\n" + both + "\r\x1b[KWarnung: Datei x nicht angelegt\n" + both);

    // A large file shows its megabytes; a line too wide for the terminal is cut, never wrapped.
    columns = 30;
    // The byte counts 96<<20 and 300<<20 show as 96/300 MB, so one MB here is 2^20 bytes. At 30
    // columns the text is cut short just after the separator.
    terminal.ui.progress({7, "Kopieren", {false, 4, 120, 96u << 20, 300u << 20}, false});
    EXPECT_EQ(taken(), "\rKopieren: 4/120, 96/300 MB  |\x1b[K");
    // A report marked done removes that worker, so only worker 9 is left on the line.
    terminal.ui.progress({7, "Kopieren", {false, 120, 120, 0, 0}, true});
    EXPECT_EQ(taken(), "\rL\xC3\xB6schen: 3/40\x1b[K");
    // Once the last worker is done, the line is only cleared.
    terminal.ui.progress({9, "L\xF6schen", {false, 40, 40, 0, 0}, true});
    EXPECT_EQ(taken(), "\r\x1b[K");
    terminal.ui.endProgressLine(); // nothing shown, nothing to take away
    EXPECT_EQ(taken(), "");

    // A worker left behind at the end of a run never says it ended: the run takes its line away.
    terminal.ui.progress({11, "Umbenennen", {false, 1, 9, 0, 0}, false});
    taken();
    terminal.ui.endProgressLine();
    EXPECT_EQ(taken(), "\r\x1b[K");
    // No progress line is shown any more, so the run-info text comes out without a clearing
    // prefix.
    terminal.ui.runInfo({1, "10:00:01", "Log", "WriteLog", {}, "danach", ""});
    EXPECT_EQ(taken(), "danach\n");
}

} // namespace
} // namespace ravelin
