/*
 * Tests for findUserGuide and for the guide document. For the built program it must find
 * user-guide.html in a doc folder next to the bin folder. The guide source must mention every
 * standard kind's tag. A doc folder beside the program folder wins over one inside it, and a
 * directory that only carries the guide's name is not taken.
 */
#include "objects/kind_registry.h"
#include "shell/user_guide.h"
#include "support/temporary_folder.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace ravelin::testing {
namespace {

TEST(UserGuideTest, TheBuildInstallsTheGuideWhereTheProgramLooks) {
    const auto guide = findUserGuide(RAVELIN_BIN_DIR);
    ASSERT_TRUE(guide.has_value());
    EXPECT_EQ(guide->filename(), "user-guide.html");
    // The guide's grandparent is bin/.., so its doc folder sits beside bin.
    EXPECT_TRUE(std::filesystem::equivalent(guide->parent_path().parent_path(),
                                            std::filesystem::path(RAVELIN_BIN_DIR) / ".."));
}

TEST(UserGuideTest, GuideDescribesEveryObjectKind) {
    std::ifstream in(std::filesystem::path(RAVELIN_SOURCE_DIR) / "doc" / "user-guide.html");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    for (const KindInfo& kind : standardKinds().rows()) {
        // A plain substring search, so the tag may appear anywhere in the page.
        EXPECT_NE(text.str().find(std::string(kind.tag)), std::string::npos) << kind.tag;
    }
}

TEST(UserGuideTest, BesideTheProgramFolderComesFirstThenInsideIt) {
    TemporaryFolder folder;
    const auto bin = folder.path() / "bin";
    std::filesystem::create_directories(bin);
    // With neither doc folder present, nothing is found.
    EXPECT_FALSE(findUserGuide(bin).has_value());

    folder.write("bin/doc/user-guide.html", "inside");
    EXPECT_EQ(findUserGuide(bin), bin / "doc" / "user-guide.html");

    folder.write("doc/user-guide.html", "beside");
    EXPECT_EQ(findUserGuide(bin), folder.path() / "doc" / "user-guide.html");
    // A trailing separator on the program folder gives the same answer.
    EXPECT_EQ(findUserGuide(bin / ""), folder.path() / "doc" / "user-guide.html");
}

TEST(UserGuideTest, AFolderNamedLikeTheGuideIsNotTheGuide) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "doc" / "user-guide.html");
    std::filesystem::create_directories(folder.path() / "bin");
    // Only a regular file counts.
    EXPECT_FALSE(findUserGuide(folder.path() / "bin").has_value());
}

} // namespace
} // namespace ravelin::testing
