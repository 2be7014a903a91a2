// End-to-end checks of the command-line tool: the real binary, its output and its exit status.

#include "cli/shipped_jobs.h"
#include "support/cli_process.h"
#include "support/temporary_folder.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Binary mode keeps CR LF bytes intact, so the resave comparisons below are byte-exact.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The example job is read in place from the source tree, found through RAVELIN_SOURCE_DIR.
const std::string kExampleJob = std::string(RAVELIN_SOURCE_DIR) + "/examples/backup/backup.atp";

TEST(CliXml, PrintsOkOrTheKeyLineAndColumn) {
    const TemporaryFolder folder;
    const auto good = folder.write("good.xml", "<?xml version=\"1.0\"?>\n<R A=\"1\"/>\n");
    const auto bad = folder.write("bad.xml", "<?xml version=\"1.0\"?>\n<R>\n  <C A='1'/>\n</R>\n");

    const CliOutcome ok = runCliBinary({"xml", good.string()});
    EXPECT_EQ(ok.exitStatus, 0);
    EXPECT_EQ(ok.out, "ok\n");

    const CliOutcome failed = runCliBinary({"xml", bad.string()});
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(failed.out, "XmlCtlQuoteExpected 3 8\n");

    const CliOutcome missing = runCliBinary({"xml", (folder.path() / "none.xml").string()});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.out, "FileExistsNot 0 0\n");
}

// The resaved layout has an ISO-8859-15 declaration, CR LF endings and a one-space indent per
// level. An element that holds only text stays on one line.
TEST(CliXml, ResaveWritesTheFixedLayout) {
    const TemporaryFolder folder;
    const auto in = folder.write("in.xml", "<?xml version=\"1.0\"?><R><C>x</C></R>");
    const auto out = folder.path() / "out.xml";
    EXPECT_EQ(runCliBinary({"xml", in.string(), "--resave", out.string()}).exitStatus, 0);
    EXPECT_EQ(readFile(out),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n<R>\r\n <C>x</C>\r\n</R>\r\n");
}

// Every job is written to the same output path, overwritten each time. Equal bytes mean each
// shipped job is already stored in the resave layout.
TEST(CliResave, EveryShippedJobRoundTripsByteForByte) {
    const TemporaryFolder folder;
    const auto out = folder.path() / "copy.atp";
    for (const ShippedJob& shipped : shippedJobs()) {
        SCOPED_TRACE(shipped.job.string());
        const CliOutcome result = runCliBinary({"resave", shipped.job.string(), out.string()});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(readFile(out), readFile(shipped.job));
    }
}

// On a load failure, standard output stays empty, standard error names the file and the TASKPOOL
// root, and no output file is created.
TEST(CliResave, LoadFailureShowsTheBoxTextAndPath) {
    const TemporaryFolder folder;
    const auto wrongRoot = folder.write("admin.eax", "<?xml version=\"1.0\"?><AUTOMATION/>");
    const CliOutcome result =
        runCliBinary({"resave", wrongRoot.string(), (folder.path() / "out.atp").string()});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find(wrongRoot.string()), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("TASKPOOL"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.atp"));
}

// {Par.Ziel} comes from the parameters.xml in the --params folder and {env.RVL_X} from the child's
// environment. "{x y}" is no known placeholder and stays literal, and the UTF-8 bytes reach the
// output unchanged.
TEST(CliExpand, ExpandsParametersAndEnvironment) {
    const TemporaryFolder folder;
    folder.write("parameters.xml", "<?xml version=\"1.0\" encoding=\"UTF8\"?>\n"
                                   "<PARAMETERS><P name=\"Ziel\">/srv/\xC3\xA4</P></PARAMETERS>\n");
    const CliOutcome result =
        runCliBinary({"expand", "--params", folder.path().string(), "{Par.Ziel}-{env.RVL_X}{x y}"},
                     {"RVL_X=42"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "/srv/\xC3\xA4-42{x y}\n");
}

// Help and version exit 0; usage mistakes exit 2. Each line's Case gives the arguments and the
// status they must produce.
TEST(CliUsage, HelpAndMistakes) {
    struct Case {
        std::vector<std::string> args;
        int exitStatus;
    };
    const Case cases[] = {
        {{}, 2},
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"frobnicate"}, 2},
        {{"xml", "--help"}, 0},
        {{"xml"}, 2},
        {{"resave", "only-one"}, 2},
        {{"expand", "--params"}, 2},
        {{"info", "--help"}, 0},
    };
    for (const Case& c : cases) {
        const CliOutcome result = runCliBinary(c.args);
        EXPECT_EQ(result.exitStatus, c.exitStatus) << ::testing::PrintToString(c.args);
        // Successful requests print on standard output and mistakes on standard error; either way
        // the stream must not be empty.
        EXPECT_FALSE((c.exitStatus == 0 ? result.out : result.err).empty());
    }
}

// Object lines have the form "name  [TYPE]" and link lines have the form "from (n) -> to (n)",
// both checked on the shipped example.
TEST(CliInfo, ListsObjectsAndLinks) {
    const CliOutcome result = runCliBinary({"info", kExampleJob});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("Start  [IMMEDIATE]"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Erfolgreich? (3) -> Fehler protokollieren (1)"), std::string::npos);
}

// A job from elsewhere may name its objects with control characters ("&#x1b;" in the file).
TEST(CliInfo, NamesCannotActOnTheTerminal) {
    // The control bytes appear in the file only as character references, so the XML stays readable
    // while the names still hold them.
    const TemporaryFolder folder;
    const auto job = folder.write(
        "escape.atp",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n"
        "<TASKPOOL Demo=\"0\" Name=\"B&#x1b;[2J\" ReadOnly=\"0\" Version=\"1\">\n"
        " <OBJECTS>\n"
        "  <IMMEDIATE Active=\"1\" Name=\"S&#x1b;]0;x&#x07;t\" Outline=\"0,0,150,150\">"
        "<PLUGS><PLUG Dir=\"0\" Id=\"1\" Pos=\"75\" Type=\"out\" Val=\"-1\"/></PLUGS>"
        "</IMMEDIATE>\n"
        " </OBJECTS>\n"
        " <LINKS/>\n"
        "</TASKPOOL>\n");
    const CliOutcome result = runCliBinary({"info", job.string()});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Job B\\u001b[2J"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("S\\u001b]0;x\\u0007t  [IMMEDIATE]"), std::string::npos);
}

// The messages follow the language chosen in the settings, or the locale while none is chosen.
TEST(CliLanguage, ChosenLanguageOrTheLocales) {
    // chosenEnglish points the user config folder at a settings.ini with ApplicationLanguage=44,
    // which picks English even under a German LANG.
    const TemporaryFolder folder;
    const std::string missing = (folder.path() / "missing.atp").string();
    const std::string german = "Die Datei " + missing + " existiert nicht.";
    const std::string english = "The file " + missing + " does not exist.";
    const std::string chosenEnglish = "RAVELIN_USER_CONFIG_DIR=" + (folder.path() / "en").string();
    folder.write("en/ravelin/settings.ini", "[Settings]\nApplicationLanguage=44\n");
    struct Case {
        std::vector<std::string> environment;
        std::string expected;
    };
    // LC_MESSAGES wins over LANG and LC_ALL wins over both, while LANG=C gives English.
    const Case cases[] = {
        {{}, german}, // the tests' locale is German
        {{"LANG=en_US.UTF-8"}, english},
        {{"LANG=C"}, english},
        {{"LANG=en_US.UTF-8", "LC_MESSAGES=de_AT.UTF-8"}, german},
        {{"LANG=de_DE.UTF-8", "LC_ALL=C.UTF-8"}, english},
        {{"LANG=de_DE.UTF-8", chosenEnglish}, english},
    };
    for (const Case& c : cases) {
        // Running a missing job fails with status 1, and standard error carries the message in the
        // expected language.
        const CliOutcome result = runCliBinary({"run", missing}, c.environment);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_NE(result.err.find(c.expected), std::string::npos)
            << testing::PrintToString(c.environment) << '\n'
            << result.err;
    }
}

} // namespace
} // namespace ravelin
