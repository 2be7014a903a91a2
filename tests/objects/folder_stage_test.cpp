/*
 * Tests FolderStage, which returns a place in a temporary folder to copy into when a destination
 * folder does not exist. On land, it moves the topmost missing folder into place with one rename
 * or, if that folder appeared meanwhile, merges the staged files into it. placeFor opens a stage
 * only for a plain chain of missing folders and only when asked to create. land reports whether
 * the whole folder arrived, how many files were merged and an error, and it closes the stage, as
 * discard does.
 */
#include "objects/files/folder_stage.h"
#include "support/temporary_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

namespace fs = std::filesystem;

class FolderStageTest : public ::testing::Test {
protected:
    // pathOf gives absolute paths inside the temporary folder, and namesIn lists one level sorted
    // so that comparisons do not depend on directory order.
    std::string pathOf(const std::string& relative) const {
        return (folder.path() / relative).string();
    }
    std::vector<std::string> namesIn(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path() / relative)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder folder;
};

TEST_F(FolderStageTest, OnlyAMissingPlainChainTakesAStage) {
    folder.write("file", "in the way");
    fs::create_directories(folder.path() / "there");
    const std::string cases[] = {
        "there",          // exists: its files take temporary names
        "file/below",     // blocked by a file
        "new/../escape",  // would lead out of the stage
        "new/./dot",      //
        "new//empty",     //
        "new\\backslash", // another separator for the other helpers
    };
    for (const std::string& relative : cases) {
        FolderStage stage;
        // None of these opens a stage or creates anything.
        EXPECT_FALSE(stage.placeFor(pathOf(relative), true).has_value()) << relative;
        EXPECT_FALSE(stage.isOpen()) << relative;
    }
    FolderStage stage;
    // Without permission to create, even a plain missing path gets no place.
    EXPECT_FALSE(stage.placeFor(pathOf("new"), false).has_value());
    EXPECT_EQ(namesIn(""), (std::vector<std::string>{"file", "there"}));
}

TEST_F(FolderStageTest, TheTopmostMissingFolderIsStagedAndArrivesInOneRename) {
    fs::create_directories(folder.path() / "there");
    FolderStage stage;
    // "there" exists, so "there/a" is the topmost missing folder and becomes the staged one.
    const auto place = stage.placeFor(pathOf("there/a/b"), true);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(stage.finalFolder(), pathOf("there/a"));
    EXPECT_TRUE(stage.covers(pathOf("there/a/c")));
    // covers matches whole path parts: "there/ab" shares the text prefix but is not below
    // "there/a".
    EXPECT_FALSE(stage.covers(pathOf("there/ab")));
    // The folders below the staged one are left to the copy.
    EXPECT_FALSE(fs::exists(*place));
    fs::create_directories(*place);
    std::ofstream(*place + "/f") << "x";
    // Asking for the staged folder itself gives the stage folder, which is the parent of the
    // deeper place; nothing appears at the final path before landing.
    EXPECT_EQ(stage.placeFor(pathOf("there/a"), true), fs::path(*place).parent_path().string());
    EXPECT_FALSE(fs::exists(folder.path() / "there/a"));

    const FolderStage::Landing landing = stage.land();
    // The final folder was still missing, so the single rename brought all of it: whole, with no
    // error.
    EXPECT_TRUE(landing.whole);
    EXPECT_EQ(landing.error, 0);
    EXPECT_FALSE(stage.isOpen());
    EXPECT_TRUE(fs::exists(folder.path() / "there/a/b/f"));
    // No temporary folder is left next to "a".
    EXPECT_EQ(namesIn("there"), std::vector<std::string>{"a"});
}

TEST_F(FolderStageTest, AFolderThatAppearedMeanwhileGetsTheFilesMergedIn) {
    FolderStage stage;
    const auto place = stage.placeFor(pathOf("dst/sub"), true);
    ASSERT_TRUE(place.has_value());
    fs::create_directories(*place);
    std::ofstream(*place + "/new") << "copied";
    std::ofstream(*place + "/clash") << "copied";
    // These are written after staging, so "dst/sub" now exists and the stage cannot be renamed
    // whole.
    folder.write("dst/sub/clash", "theirs");
    folder.write("dst/other", "theirs");

    const FolderStage::Landing landing = stage.land();
    EXPECT_FALSE(landing.whole);
    // Both staged files are moved in, and the staged "clash" replaces the one that was already
    // there.
    EXPECT_EQ(landing.filesMoved, 2u);
    EXPECT_EQ(landing.error, 0);
    EXPECT_EQ(namesIn(""), std::vector<std::string>{"dst"});
    EXPECT_EQ(namesIn("dst"), (std::vector<std::string>{"other", "sub"}));
    EXPECT_EQ(namesIn("dst/sub"), (std::vector<std::string>{"clash", "new"}));
    std::ifstream clash(folder.path() / "dst/sub/clash");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(clash), {}), "copied");
}

TEST_F(FolderStageTest, WhatCannotBeMergedIsRemovedAndCounted) {
    FolderStage stage;
    const auto place = stage.placeFor(pathOf("dst"), true);
    ASSERT_TRUE(place.has_value());
    fs::create_directories(*place + "/sub");
    std::ofstream(*place + "/sub/f") << "copied";
    // A file now stands where the staged folder "sub" must go, so its content cannot be merged.
    folder.write("dst/sub", "a file where the folder goes");

    const FolderStage::Landing landing = stage.land();
    EXPECT_FALSE(landing.whole);
    EXPECT_EQ(landing.filesMoved, 0u);
    EXPECT_NE(landing.error, 0);
    // The stage is removed even so, and only "dst" is left.
    EXPECT_EQ(namesIn(""), std::vector<std::string>{"dst"});
}

TEST_F(FolderStageTest, ADiscardedStageLeavesNothing) {
    FolderStage stage;
    const auto place = stage.placeFor(pathOf("dst"), true);
    ASSERT_TRUE(place.has_value());
    // No create_directories is needed here because the place for the staged folder itself already
    // exists, unlike places below it.
    std::ofstream(*place + "/half") << "x";
    stage.discard();
    EXPECT_FALSE(stage.isOpen());
    // discard removes the stage together with its files.
    EXPECT_TRUE(namesIn("").empty());
}

} // namespace
} // namespace ravelin
