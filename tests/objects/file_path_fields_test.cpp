// The path fields of the file actions: what they refuse instead of acting on some other file.

#include "objects/file_action_fixture.h"
#include "objects/files/action_copy_files.h"
#include "objects/files/action_delete_files.h"
#include "objects/files/action_read_file.h"
#include "objects/files/action_rename_files.h"
#include "objects/files/action_write_file.h"
#include "objects/system/action_write_log.h"

#include <functional>

namespace ravelin {
namespace {

// Runs one check after each of six file actions, each set up on the same path.
class FilePathFieldTest : public FileActionTest {
protected:
    struct Case {
        std::string_view action;
        std::function<OBJECT&(const std::string& path)> make;
        // True for the actions that work on folder trees, which get the folder path instead of the
        // file path.
        bool onFolders = false;
    };

    // Each action set up to work on file, or on folder for the actions on trees, started once
    // and run to its end; check looks at what it left.
    void runEach(const std::string& file, const std::string& folderPath,
                 const std::function<void()>& check) {
        const Case cases[] = {
            {"write file",
             [&](const std::string& p) -> OBJECT& {
                 auto& action = add<ACTION_WRITE_FILE>(KindCode::WriteFile);
                 action.setSettings({write_file_mode::kCreate, p, "new"});
                 return action;
             }},
            {"write log",
             [&](const std::string& p) -> OBJECT& {
                 auto& action = add<ACTION_WRITE_LOG>(KindCode::WriteLog);
                 action.setSettings({.dest = log_dest::kFile, .file = p, .text = "new"});
                 return action;
             }},
            {"read file",
             [&](const std::string& p) -> OBJECT& {
                 auto& action = add<ACTION_READ_FILE>(KindCode::ReadFile);
                 action.setSettings({.file = p});
                 return action;
             }},
            {"copy files",
             [&](const std::string& p) -> OBJECT& {
                 auto& action = add<ACTION_COPY_FILES>(KindCode::CopyFiles);
                 CopyFilesSettings settings;
                 settings.folderPairs = pathOf("src") + "\t" + p;
                 settings.newerThanDest = false;
                 action.setSettings(std::move(settings));
                 return action;
             },
             true},
            {"delete files",
             [&](const std::string& p) -> OBJECT& {
                 auto& action = add<ACTION_DELETE_FILES>(KindCode::DeleteFiles);
                 DeleteFilesSettings settings;
                 settings.folders = p;
                 action.setSettings(std::move(settings));
                 return action;
             },
             true},
            {"rename files",
             [&](const std::string& p) -> OBJECT& {
                 auto& action = add<ACTION_RENAME_FILES>(KindCode::RenameFiles);
                 RenameFilesSettings settings;
                 settings.folders = p;
                 // The pair is separated by a tab, so every name would be renamed with ".old"
                 // added.
                 settings.pairs = "*\t*.old";
                 action.setSettings(std::move(settings));
                 return action;
             },
             true},
        };
        folder.write("src/new", "new");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.action);
            // The run-info lines are cleared and the return code reset before each action, so that
            // each check sees only its own action's result.
            ui.runInfoLines.clear();
            store.setReturnCode(returncode::kNone);
            runToEnd(c.make(c.onFolders ? folderPath : file));
            check();
        }
    }
};

TEST_F(FilePathFieldTest, AReferenceToNoVariableStopsTheActionBeforeItTouchesAnything) {
    // Left out, the reference would turn the path into that of an unrelated file or folder.
    const std::string victim = pathOf("victim");
    folder.write("victim/keep", "keep");
    // "{Par.Base}" names no variable. Each action must stop with kError and a level-3
    // UnknownReference line naming the reference, and the victim folder must keep its one file
    // unchanged.
    runEach("{Par.Base}" + victim + "/keep", "{Par.Base}" + victim, [&] {
        EXPECT_EQ(store.returnCode(), returncode::kError);
        ASSERT_EQ(linesOf("UnknownReference"),
                  (std::vector<std::vector<std::string>>{{"{Par.Base}"}}));
        EXPECT_EQ(levelOf("UnknownReference"), 3);
        EXPECT_EQ(filesBelow(at("victim")), std::vector<std::string>{"keep"});
        EXPECT_EQ(contentOf(at("victim/keep")), "keep");
    });
}

TEST_F(FilePathFieldTest, APathLongerThanTheFieldKeepsIsRefusedNotCut) {
    // The first 511 characters of the long path name an existing, unrelated file.
    const std::filesystem::path folders =
        folder.path() / std::string(200, 'a') / std::string(200, 'b');
    std::filesystem::create_directories(folders);
    const std::string base = (folders / "").string();
    const std::string victim = base + std::string(511 - base.size(), 'v');
    folder.write(victim, "keep");
    // 511 + 74 = 585 characters. If the path were cut at 511 it would name the victim, so each
    // action must report PathTooLong once at level 3 and leave "keep" as it is.
    const std::string longPath = victim + std::string(74, 'v');
    runEach(longPath, longPath, [&] {
        EXPECT_EQ(store.returnCode(), returncode::kError);
        EXPECT_EQ(linesOf("PathTooLong").size(), 1u);
        EXPECT_EQ(levelOf("PathTooLong"), 3);
        EXPECT_EQ(contentOf(victim), "keep");
    });
}

} // namespace
} // namespace ravelin
