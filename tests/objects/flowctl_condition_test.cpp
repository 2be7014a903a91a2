/*
 * Tests the condition flow object, which picks its true or false output plug from the store's
 * return code, from a list of variable comparisons, or from whether a file or folder path exists.
 * It also covers the object's property keywords, its saved form and its information rows, and the
 * last test covers the stop object. The fixture wires a job to a run context with a recording user
 * interface and a manual clock, and addCondition appends a fully set-up condition. choose runs
 * PrepareRun and then Start on the given store and reads the chosen plug id.
 */
#include "core/catalogue.h"
#include "core/global_variables.h"
#include "core/job_file.h"
#include "core/run_context.h"
#include "core/taskpool.h"
#include "objects/flow/flowctl_condition.h"
#include "objects/flow/flowctl_stop.h"
#include "objects/kind_registry.h"
#include "platform/cp1252.h"
#include "support/recording_user_interface.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace ravelin {
namespace {

using namespace condition_mode;

// Settings of a mode with one text field filled in.
ConditionSettings withMode(int mode, std::string ConditionSettings::*field = nullptr,
                           std::string_view value = {}) {
    // A pointer to member lets one helper fill the comparisons, file or directory text; a null
    // field leaves every text at its default.
    ConditionSettings settings;
    settings.mode = mode;
    if (field != nullptr) {
        settings.*field = value;
    }
    return settings;
}

class ConditionTest : public ::testing::Test {
protected:
    // The job is attached to the run before any object starts; the destructor body detaches it
    // again, and it runs before the members the run refers to are destroyed.
    ConditionTest() {
        m_job.attachRun(&m_run);
        // Level 4 lets the CondTrue and CondFalse lines reach the recording interface; at level 3
        // they are dropped, as one test shows.
        m_job.setInfoLevel(4);
    }
    ~ConditionTest() override { m_job.attachRun(nullptr); }

    FLOWCTL_CONDITION& addCondition(ConditionSettings settings) {
        // dynamic_cast throws if the created kind is not a condition, so a wrong kind fails the
        // test at once.
        OBJECT& object = m_job.appendObject(m_job.createObject(KindCode::Condition));
        object.CreatePlugs();
        object.SetDefaultName();
        auto& condition = dynamic_cast<FLOWCTL_CONDITION&>(object);
        condition.setSettings(std::move(settings));
        return condition;
    }

    // The plug the condition chooses after a token with store reached it.
    int choose(FLOWCTL_CONDITION& condition, VARLIST& store) {
        // PrepareRun comes before every Start, so one condition can be run again and again on the
        // same or a changed store.
        condition.PrepareRun();
        condition.Start(store);
        return condition.ChosenPlug();
    }

    // These are the plug ids made by CreatePlugs: 1 is the input, 2 the true output and 3 the
    // false output.
    static constexpr int kTruePlug = 2;
    static constexpr int kFalsePlug = 3;

    // Declaration order matters. The globals take the clock, the run takes the interface,
    // catalogue, clock and globals, and the store is made from the globals, so each member must
    // follow what it refers to.
    RecordingUserInterface m_ui;
    Catalogue m_catalogue;
    ManualClock m_clock{DATETIME{5, 3, 2024, 12, 0, 0, 0}};
    GlobalVariables m_globals{m_clock, SystemIdentity{}, {}};
    RunContext m_run{m_ui, m_catalogue, m_clock, m_globals};
    TASKPOOL m_job{standardKinds()};
    VARLIST m_store = m_globals.makeStore();
};

TEST_F(ConditionTest, NewConditionHasThreePlugsAndLeavesTheStoreAlone) {
    FLOWCTL_CONDITION& condition = addCondition({});
    EXPECT_EQ(condition.name(), "Bedingung");
    EXPECT_EQ(condition.settings().mode, kSuccess);
    EXPECT_FALSE(condition.clearVars());
    EXPECT_FALSE(condition.createVars());
    EXPECT_EQ(condition.ExecLevels(), 0);
    struct Expected {
        int id;
        PlugType type;
        int dir;
        int val;
    };
    // The input is on the west, the true output on the east and the false output on the south, all
    // at position 75.
    const Expected expected[] = {{1, PlugType::Input, kSideWest, kPlugPlain},
                                 {2, PlugType::Output, kSideEast, kPlugTrue},
                                 {3, PlugType::Output, kSideSouth, kPlugFalse}};
    ASSERT_EQ(condition.plugs().size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        const PLUG& plug = *condition.plugs()[i];
        EXPECT_EQ(plug.id(), expected[i].id);
        EXPECT_EQ(plug.type(), expected[i].type);
        EXPECT_EQ(plug.dir(), expected[i].dir);
        EXPECT_EQ(plug.val(), expected[i].val);
        EXPECT_EQ(plug.pos(), 75);
    }
}

TEST_F(ConditionTest, ReturnCodeModesChooseTheTrueOrFalsePlug) {
    // kNone is paired with -1, which no code from 0 to 4 equals, so that mode always takes the
    // false plug.
    const int modes[] = {kSuccess, kError, kTimeout, kOutOfData, kNone};
    const int codeOfMode[] = {returncode::kOk, returncode::kError, returncode::kTimeout,
                              returncode::kOutOfData, -1};
    for (std::size_t m = 0; m < std::size(modes); ++m) {
        FLOWCTL_CONDITION& condition = addCondition(withMode(modes[m]));
        for (int code = 0; code <= 4; ++code) {
            m_store.setReturnCode(code);
            EXPECT_EQ(choose(condition, m_store), code == codeOfMode[m] ? kTruePlug : kFalsePlug)
                << "mode " << modes[m] << " return code " << code;
        }
    }
}

TEST_F(ConditionTest, ChoosingWritesTheOutcomeAtLevelFour) {
    FLOWCTL_CONDITION& condition = addCondition(withMode(kSuccess));
    m_store.setReturnCode(returncode::kOk);
    choose(condition, m_store);
    m_store.setReturnCode(returncode::kError);
    choose(condition, m_store);
    // Each choose writes one line, first true and then false, under the object's name.
    EXPECT_EQ(m_ui.runInfoKeys(), (std::vector<std::string>{"CondTrue", "CondFalse"}));
    EXPECT_EQ(m_ui.runInfoLines[0].level, 4);
    EXPECT_EQ(m_ui.runInfoLines[0].objectName, "Bedingung");

    // Lowering the level to 3 hides the level-4 line, so the third choose adds nothing.
    m_job.setInfoLevel(3);
    choose(condition, m_store);
    EXPECT_EQ(m_ui.runInfoLines.size(), 2U);
}

TEST_F(ConditionTest, ComparisonListDecidesInVarCompareMode) {
    // Lines are separated by newlines and fields by tabs: variable, operator, value.
    FLOWCTL_CONDITION& condition = addCondition(
        withMode(kVarCompare, &ConditionSettings::comparisons, "Q.Count\tGT\t2\nQ.Name\tLEAD\tre"));
    m_store.setInteger("Q.Count", 3);
    m_store.setText("Q.Name", "report.txt");
    EXPECT_EQ(choose(condition, m_store), kTruePlug);
    // With the count at 2, the first comparison fails while the name still leads with "re", and
    // the false plug is taken; one true comparison is not enough.
    m_store.setInteger("Q.Count", 2);
    EXPECT_EQ(choose(condition, m_store), kFalsePlug);
}

TEST_F(ConditionTest, BadPatternTellsTheUserAndTakesTheFalsePlug) {
    FLOWCTL_CONDITION& condition =
        addCondition(withMode(kVarCompare, &ConditionSettings::comparisons, "T\tREGEXP\t("));
    m_store.setText("T", "(");
    EXPECT_EQ(choose(condition, m_store), kFalsePlug);
    // A second run reports the bad pattern again, so there is one box per run.
    EXPECT_EQ(choose(condition, m_store), kFalsePlug);
    ASSERT_EQ(m_ui.boxes.size(), 2U);
    EXPECT_EQ(m_ui.boxes[0].key, "BadRegularExpression");
}

TEST_F(ConditionTest, FileAndFolderModesAskWhetherThePathExists) {
    TemporaryFolder folder;
    folder.write("data/\xC3\xA4rger.txt", "x"); // UTF-8 on disk, Windows-1252 in the job
    const std::string root = cp1252FromPath(folder.path());
    // The root is stored in the job's encoding so that the expected paths can be built by joining
    // texts.
    m_store.setText("Root", root);
    struct Case {
        int mode;
        std::string path;
        bool exists;
    };
    // Paths are not expanded: "{Root}" is looked up literally and fails, and an empty path is
    // false too.
    const Case cases[] = {
        {kFileExist, root + "/data/\xE4rger.txt", true},
        {kFileExist, "{Root}/data/\xE4rger.txt", false}, // paths are taken as stored
        {kFileExist, root + "/data", true},              // a folder satisfies the file test too
        {kFileExist, root + "/data/missing.txt", false},
        {kFileExist, "", false},
        {kDirExist, root + "/data", true},
        {kDirExist, root + "/data/\xE4rger.txt", true}, // and a file the folder test
        {kDirExist, root + "/nothing", false},
        {kDirExist, "{Missing}", false},
    };
    for (const Case& c : cases) {
        FLOWCTL_CONDITION& condition = addCondition(withMode(
            c.mode, c.mode == kFileExist ? &ConditionSettings::file : &ConditionSettings::directory,
            c.path));
        EXPECT_EQ(choose(condition, m_store), c.exists ? kTruePlug : kFalsePlug) << c.path;
    }
}

TEST_F(ConditionTest, MissingPlugOfTheOutcomeFollowsAllPlugs) {
    std::string text;
    {
        TASKPOOL source(standardKinds());
        OBJECT& object = source.appendObject(source.createObject(KindCode::Condition));
        object.CreatePlugs();
        object.SetPropertyByName("Mode", "error");
        text = jobText(source, false);
    }
    // Cut the false plug out of the job text: the editor lets the user delete plugs.
    const std::size_t id = text.find("Id=\"3\"");
    ASSERT_NE(id, std::string::npos) << text;
    const std::size_t begin = text.rfind('<', id);
    text.erase(begin, text.find("/>", id) + 2 - begin);
    ASSERT_TRUE(pasteJobText(m_job, text).ok());
    auto& condition = dynamic_cast<FLOWCTL_CONDITION&>(*m_job.objects().back());
    m_store.setReturnCode(returncode::kError);
    // Mode "error" with an error code gives the true plug 2; with OK, the missing false plug
    // yields 0 instead of an id.
    EXPECT_EQ(choose(condition, m_store), 2);
    m_store.setReturnCode(returncode::kOk);
    EXPECT_EQ(choose(condition, m_store), 0);
}

TEST_F(ConditionTest, ModeKeywordsReadInAnyCaseAndUnknownOnesAreNeverTrue) {
    FLOWCTL_CONDITION& condition = addCondition({});
    // Keywords match regardless of case; anything else, including "1" and an empty text, gives
    // kNone.
    const std::pair<std::string_view, int> cases[] = {{"SUCCESS", kSuccess},
                                                      {"varCompare", kVarCompare},
                                                      {"direxist", kDirExist},
                                                      {"OutOfData", kOutOfData},
                                                      {"bogus", kNone},
                                                      {"1", kNone},
                                                      {"", kNone}};
    for (const auto& [keyword, mode] : cases) {
        ASSERT_EQ(condition.SetPropertyByName("Mode", keyword), 0);
        EXPECT_EQ(condition.settings().mode, mode) << keyword;
    }
    // kNone has no keyword, so reading the mode back gives an empty text.
    EXPECT_EQ(condition.GetProperty(FLOWCTL_CONDITION::kPropMode), "");
    m_store.setReturnCode(returncode::kOk);
    // kNone is never true, even for an OK return code.
    EXPECT_EQ(choose(condition, m_store), kFalsePlug);
}

TEST_F(ConditionTest, FileFormRoundTripsSettingsAndTheComparisonList) {
    FLOWCTL_CONDITION& condition =
        addCondition(withMode(kFileExist, &ConditionSettings::file, "C:\\Daten\\{Par.Datei}"));
    ConditionSettings settings = condition.settings();
    settings.promptTrue = "ja";
    settings.promptFalse = "nein";
    settings.directory = "/tmp";
    // There are two comparison lines, and the second has a fourth field giving the value type; the
    // first line's empty type field is kept.
    settings.comparisons = "A\tEQ\t1\t\nB\tREGEXP\ta.*b\tstring";
    condition.setSettings(settings);
    // ClearVars is set to 1 here, yet the pasted copy still reports false.
    condition.SetPropertyByName("ClearVars", "1");
    const std::string text = jobText(m_job, false);
    // The mode keyword is written in lower case.
    EXPECT_NE(text.find("Mode=\"fileexist\""), std::string::npos) << text;
    EXPECT_NE(text.find("<ExistFile>C:\\Daten\\{Par.Datei}</ExistFile>"), std::string::npos);
    EXPECT_NE(text.find("<ITEM Var=\"B\" Op=\"REGEXP\" Value=\"a.*b\" Type=\"string\""),
              std::string::npos)
        << text;
    // The prompts are written before the comparison list.
    EXPECT_LT(text.find("<PromptTrue>"), text.find("<VAR-COMPARE>"));

    TASKPOOL copy(standardKinds());
    ASSERT_TRUE(pasteJobText(copy, text).ok());
    auto& read = dynamic_cast<FLOWCTL_CONDITION&>(*copy.objects().front());
    // Settings compare equal after the save and paste round trip, the comparison list included.
    EXPECT_EQ(read.settings(), condition.settings());
    EXPECT_FALSE(read.clearVars()); // a condition never empties the store it passes on
}

TEST_F(ConditionTest, EmptyComparisonListIsStillWritten) {
    addCondition({});
    const std::string text = jobText(m_job, false);
    // The comparison list element appears even when the list is empty, and the default mode is
    // written as "success".
    EXPECT_NE(text.find("<VAR-COMPARE"), std::string::npos) << text;
    EXPECT_NE(text.find("Mode=\"success\""), std::string::npos);
}

TEST_F(ConditionTest, InformationRowDescribesTheTest) {
    // The catalogue holds only the keys these rows use: the class, the operator, the empty-entry
    // text, both existence texts and the mode prompt.
    const Catalogue catalogue = Catalogue::fromText("[INFO]\n"
                                                    "ObjClassCtlFlow=Ablaufsteuerung\n"
                                                    "OpIf=wenn\n"
                                                    "OpEQ=%1 = %2\n"
                                                    "NoEntry=<kein Eintrag>\n"
                                                    "ConditionFileExists=wenn %1 existiert\n"
                                                    "ConditionDirExists=wenn Ordner %1 existiert\n"
                                                    "[INFOPROMPT]\n"
                                                    "ConditionMode=Bedingung\n");
    // A file path made only of blanks counts as no entry and shows the catalogue's NoEntry text,
    // and kNone describes nothing at all.
    const std::pair<ConditionSettings, std::string> cases[] = {
        {withMode(kSuccess), "wenn die vorige Aufgabe fehlerfrei war"},
        {withMode(kOutOfData), "wenn die vorige Aufgabe keine Daten geliefert hat"},
        {withMode(kVarCompare, &ConditionSettings::comparisons, "A\tEQ\t1"), "wenn {A} = 1"},
        {withMode(kFileExist, &ConditionSettings::file, "a.txt"), "wenn a.txt existiert"},
        {withMode(kFileExist, &ConditionSettings::file, "  "), "<kein Eintrag>"},
        {withMode(kDirExist, &ConditionSettings::directory, "/x"), "wenn Ordner /x existiert"},
        {withMode(kDirExist), "<kein Eintrag>"},
        {withMode(kNone), ""},
    };
    for (const auto& [settings, description] : cases) {
        // Every case gives exactly two rows: the object class, then the mode prompt with the
        // described test.
        const std::vector<InfoRow> rows = addCondition(settings).FillInfoList(catalogue);
        EXPECT_EQ(rows, (std::vector<InfoRow>{{"Ablaufsteuerung", "Bedingung"},
                                              {"Bedingung", description}}));
    }
}

TEST_F(ConditionTest, StopEmptiesTheStoreAndEndsTheFlow) {
    OBJECT& stop = m_job.appendObject(m_job.createObject(KindCode::Stop));
    m_store.setText("A", "1");
    m_store.setInteger("B", 2);
    m_store.setReturnCode(returncode::kError);
    stop.PrepareRun();
    stop.Start(m_store);
    // Stop removes the flow variables and resets the return code to kNone.
    EXPECT_TRUE(m_store.empty());
    EXPECT_EQ(m_store.returnCode(), returncode::kNone);
    EXPECT_EQ(m_store.typeOf("Sys.Date.Year"), DataType::Integer); // globals are not the flow's
    // Stop ends with its own finished status rather than the plain one.
    EXPECT_EQ(stop.Status(), kStatusFinishedStop);
}

} // namespace
} // namespace ravelin
