#include "cli/terminal_user_interface.h"

#include <sstream>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

const Catalogue kCatalogue = Catalogue::fromText("[MESSAGES]\n"
                                                 "Error=Fehler\n"
                                                 "Warning=Warnung\n"
                                                 "FileCreate=Datei %1 nicht angelegt\n"
                                                 "CliBreakPointPassed=passed %1\n"
                                                 "CliPopupAnswered=ok %1/%2\n"
                                                 "ButtonYes=Ja\nButtonNo=Nein\n"
                                                 "[QUESTIONS]\n"
                                                 "DeleteJob=Job %1 l\xF6schen?\n");

struct Terminal {
    explicit Terminal(bool interactive, std::string input = "")
        : in(std::move(input)), ui(kCatalogue, err, in, interactive) {}
    std::ostringstream err;
    std::istringstream in;
    TerminalUserInterface ui;
};

TEST(TerminalUserInterface, BoxesGoToTheErrorStreamInUtf8) {
    Terminal terminal(false);
    terminal.ui.errorBox(BoxKind::Error, "FileCreate", {"/tmp/\xE4.atp"});
    terminal.ui.errorBox(BoxKind::Warning, "Unknown");
    EXPECT_EQ(terminal.err.str(), "Fehler: Datei /tmp/\xC3\xA4.atp nicht angelegt\n"
                                  "Warnung: Unknown\n");
}

TEST(TerminalUserInterface, WithoutATerminalNobodyIsAsked) {
    Terminal terminal(false, "j\n");
    EXPECT_FALSE(terminal.ui.questionBox("DeleteJob", {"A"}));
    EXPECT_EQ(terminal.ui.breakPoint({"Copy", "Ok", {}}), BreakDecision::Continue);
    EXPECT_EQ(terminal.ui.popup({"Titel", "Text", PopupButtons::YesNo, PopupIcon::Question}),
              PopupAnswer::Ok);
    EXPECT_EQ(terminal.err.str(), "passed Copy\nok Titel/Text\n");
}

TEST(TerminalUserInterface, OnATerminalAnswersAreRead) {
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

TEST(TerminalUserInterface, EndOfInputOnATerminalFallsBackLikeNoTerminal) {
    Terminal terminal(true);
    EXPECT_FALSE(terminal.ui.questionBox("DeleteJob"));
    EXPECT_EQ(terminal.ui.breakPoint({"Copy", "", {}}), BreakDecision::Continue);
    EXPECT_EQ(terminal.ui.popup({"T", "X", PopupButtons::OkCancel, PopupIcon::None}),
              PopupAnswer::Ok);
}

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

} // namespace
} // namespace ravelin
