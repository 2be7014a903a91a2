/*
 * Checks that loadParameterFile reads parameters.xml from a job folder into the Par variables of
 * GlobalVariables, and that it replaces any earlier set rather than adding to it. showFailure
 * passes a success through silently and turns a failure into exactly one error box on the
 * recording user interface. parameterFilePath builds the file's path.
 */
#include "core/global_variables.h"
#include "core/parameter_file.h"
#include "support/recording_user_interface.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

namespace fs = std::filesystem;

class ParameterFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name make the folder unique for each test and run, and
        // remove_all first clears anything an interrupted run left behind.
        m_folder =
            fs::temp_directory_path() /
            ("ravelin_par_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // A successful or quiet load must clear this entry, so its absence from the results shows
        // that Par was replaced.
        m_globals.par().setText("Par.Stale", "from an earlier job");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void writeFile(const std::string& content) {
        // Binary mode writes the bytes exactly as given, with no newline translation.
        std::ofstream(m_folder / "parameters.xml", std::ios::binary) << content;
    }
    std::string folder() const { return m_folder.string(); }

    fs::path m_folder;
    ManualClock m_clock{DATETIME{}};
    // m_clock is declared above m_globals, so it is constructed first and is ready when it is
    // handed over here.
    GlobalVariables m_globals{m_clock, SystemIdentity{}, {}};
    RecordingUserInterface m_ui;
};

TEST_F(ParameterFileTest, ChildrenWithANameBecomeParVariables) {
    writeFile("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
              "<PARAMETERS>\n"
              "  <PARAM name=\"Server\">srv01</PARAM>\n"
              "  <ANYTHING name=\"Gr&#xFC;&#xDF;e\">Tsch&#xFC;ss</ANYTHING>\n"
              "  <PARAM name=\" \">blank name</PARAM>\n"
              "  <PARAM>no name</PARAM>\n"
              "  <PARAM name=\"Empty\"/>\n"
              "  <PARAM name=\"Dup\">first</PARAM>\n"
              "  <PARAM name=\"Dup\">second</PARAM>\n"
              "</PARAMETERS>\n");
    // Any element with a non-blank name attribute counts, whatever its tag. Blank and missing
    // names are skipped, an empty element gives empty text, duplicates are all kept in file order,
    // and character references come out as the single bytes expected below.
    ASSERT_TRUE(showFailure(loadParameterFile(m_globals, folder()), m_ui));
    EXPECT_TRUE(m_ui.boxes.empty());

    std::vector<std::string> names;
    for (const VARIABLE& v : m_globals.par().variables()) {
        names.push_back(v.name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Par.Server",
                                               "Par.Gr\xFC\xDF"
                                               "e",
                                               "Par.Empty", "Par.Dup", "Par.Dup"}));
    const VARLIST store = m_globals.makeStore();
    // Lookup ignores case, and of the two Par.Dup entries the first one wins.
    EXPECT_EQ(store.expand("{par.server}:{Par.Dup}:{Par.Empty}."), "srv01:first:.");
    EXPECT_EQ(store.textOf("Par.Gr\xFC\xDF"
                           "e"),
              "Tsch\xFC"
              "ss");
    EXPECT_EQ(store.typeOf("Par.Empty"), DataType::Text);
}

TEST_F(ParameterFileTest, NamesAndValuesAreCut) {
    writeFile("<?xml version=\"1.0\"?><P><V name=\"" + std::string(150, 'n') + "\">" +
              std::string(300, 'v') + "</V></P>");
    // A trailing slash on the folder is accepted. The name is cut to 95 characters after the Par.
    // prefix, and the value is cut to 199.
    ASSERT_TRUE(showFailure(loadParameterFile(m_globals, folder() + "/"), m_ui));
    ASSERT_EQ(m_globals.par().size(), 1u);
    const VARIABLE& v = m_globals.par().variables()[0];
    EXPECT_EQ(v.name(), "Par." + std::string(95, 'n'));
    EXPECT_EQ(v.text(), std::string(199, 'v'));
}

TEST_F(ParameterFileTest, MissingFileOrBlankFolderLeavesParEmptyWithoutMessage) {
    for (const std::string& where :
         {folder(), std::string(), std::string("  "), folder() + "/no/such/folder"}) {
        m_globals.par().setText("Par.Stale", "x");
        EXPECT_TRUE(showFailure(loadParameterFile(m_globals, where), m_ui)) << where;
        EXPECT_TRUE(m_globals.par().empty()) << where;
    }
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(ParameterFileTest, DamagedFileShowsOneErrorBoxWithPlaceAndLeavesParEmpty) {
    writeFile("<?xml version=\"1.0\"?>\n<P>\n  <V name=\"a\">1</W>\n</P>\n");
    EXPECT_FALSE(showFailure(loadParameterFile(m_globals, folder()), m_ui));
    EXPECT_TRUE(m_globals.par().empty());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    const auto& box = m_ui.boxes[0];
    EXPECT_EQ(box.kind, BoxKind::Error);
    EXPECT_FALSE(box.key.empty());
    ASSERT_EQ(box.params.size(), 3u);
    EXPECT_EQ(box.params[0], folder() + "/parameters.xml");
    EXPECT_EQ(box.params[1], "3");
    EXPECT_NE(box.params[2], "0");

    // Loading again without showFailure exposes the raw result: a negative status and the same
    // message key the box used.
    const FileResult error = loadParameterFile(m_globals, folder());
    EXPECT_LT(error.status, 0);
    EXPECT_EQ(error.key, box.key);
}

// Both a slash and a backslash count as an ending separator, so neither is doubled.
TEST(ParameterFilePathTest, JoinsWithASlashUnlessTheFolderEndsInOne) {
    EXPECT_EQ(parameterFilePath("/jobs"), "/jobs/parameters.xml");
    EXPECT_EQ(parameterFilePath("/jobs/"), "/jobs/parameters.xml");
    EXPECT_EQ(parameterFilePath("C:\\jobs\\"), "C:\\jobs\\parameters.xml");
}

} // namespace
} // namespace ravelin
