/*
 * Exercises AdminModel against a real TemporaryFolder: an administration file with one server and
 * three folders of types explicit, demo and myjobs, job files under them, a SettingsStore rooted
 * in the same folder, and a RecordingUserInterface that records boxes and questions and answers
 * questions from questionAnswers in order. Most tests call loadAdmin first, then drive one model
 * operation and check both the model's lists and the files on disk. New names come from the
 * default AdminTexts, which the tests show as "Neuer Server", "Neue Datei %d" and "Kopie %d von
 * %s". The last two suites test menuCommandEnabled, treeItemLabelEditable and formatNamePattern on
 * their own.
 */
#include "admin/model/admin_model.h"
#include "admin/model/job_file_copy.h"
#include "core/catalogue.h"
#include "core/clock.h"
#include "core/global_variables.h"
#include "core/job_file.h"
#include "core/taskpool.h"
#include "objects/kind_registry.h"
#include "platform/cp1252.h"
#include "platform/settings_store.h"
#include "support/recording_user_interface.h"
#include "support/temporary_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF line ends, so file contents compare byte for byte.
std::string readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Carries the Demo and ReadOnly marks, so copies can be checked for leaving them out; the Demo
// mark also makes a job count as a DemoJob wherever it lies.
const std::string kJob = "<?xml version=\"1.0\"?>\r\n"
                         "<TASKPOOL Demo=\"1\" Name=\"Nightly\" ReadOnly=\"1\" Version=\"2.0\">\r\n"
                         " <Grid>50</Grid>\r\n"
                         " <OBJECTS>\r\n  <IMMEDIATE Name=\"Start\"/>\r\n </OBJECTS>\r\n"
                         "</TASKPOOL>\r\n";

class AdminModelTest : public ::testing::Test {
protected:
    // The demo job sits under Language-049 to match the language 49 given to the model; the
    // explicit folder's relative path "jobs" is taken from the folder of admin.eax, and the demo
    // and myjobs folders carry no path at all.
    AdminModelTest() {
        folder.write("jobs/alpha.atp", kJob);
        folder.write("data/Demo/Language-049/sample.atp", kJob);
        folder.write("data/My Jobs/mine.atp", "<?xml version=\"1.0\"?><TASKPOOL/>");
        folder.write("admin.eax", "<?xml version=\"1.0\"?><AUTOMATION>"
                                  "<SERVERFARM><SERVER Name=\"srv\"/></SERVERFARM><FILEFARM>"
                                  "<FOLDER Path=\"jobs\" FolderType=\"explicit\"/>"
                                  "<FOLDER FolderType=\"demo\"/>"
                                  "<FOLDER FolderType=\"myjobs\"/>"
                                  "</FILEFARM></AUTOMATION>");
    }

    // Loads the fixture's administration and requires that no box was shown.
    void loadAdmin() {
        ASSERT_TRUE(model.load(folder.path() / "admin.eax"));
        ASSERT_TRUE(ui.boxes.empty());
    }
    // Job names are Windows-1252, so they go through pathFromCp1252 before they become part of a
    // path.
    fs::path jobFile(std::string_view name) const {
        return folder.path() / "jobs" / pathFromCp1252(std::string(name) + ".atp");
    }
    // The names the model lists for one folder, in its order; at() throws on a bad index.
    std::vector<std::string> jobNames(std::size_t index) const {
        std::vector<std::string> names;
        for (const JobItem& job : model.folders().at(index).jobs) {
            names.push_back(job.name);
        }
        return names;
    }
    std::vector<std::string> boxKeys() const { return ui.boxKeys(); }

    // Indices of the folders, in the order admin.eax lists them.
    static constexpr std::size_t kExplicit = 0;
    static constexpr std::size_t kDemo = 1;
    static constexpr std::size_t kMyJobs = 2;

    TemporaryFolder folder;
    RecordingUserInterface ui;
    Catalogue catalogue;
    // User and machine settings live inside the temporary folder, so a setting made in one test
    // never reaches another.
    SettingsStore settings{folder.path() / "user", folder.path() / "machine", "Software\\T"};
    ManualClock clock{DATETIME{}};
    GlobalVariables globals{clock, SystemIdentity{}, {}};
    // The data folder holds Demo and My Jobs, 49 selects the Language-049 demo folder, and the
    // default AdminTexts give the German names seen in the tests.
    AdminModel model{AdminServices{ui, catalogue, settings, standardKinds(), globals,
                                   folder.path() / "data", 49, AdminTexts{}}};
};

// The explicit folder shows its path and the two system folders show their caption keys; alpha
// carries Demo="1" and so is a DemoJob even in the explicit folder, while mine, with no mark, is a
// plain Job.
TEST_F(AdminModelTest, LoadingScansEveryFolderAndShowsTheirCaptions) {
    loadAdmin();
    EXPECT_EQ(model.rootCaption(), cp1252FromPath(folder.path() / "admin.eax"));
    EXPECT_EQ(model.servers(), std::vector<std::string>{"srv"});
    EXPECT_EQ(model.folderFarmCaption(), "TreeItemFolderFarm");
    EXPECT_EQ(model.folderCaption(kExplicit), cp1252FromPath(folder.path() / "jobs"));
    EXPECT_EQ(model.folderCaption(kDemo), "TreeItemDemo");
    EXPECT_EQ(model.folderCaption(kMyJobs), "TreeItemMyJobs");
    EXPECT_EQ(jobNames(kExplicit), std::vector<std::string>{"alpha"});
    EXPECT_EQ(model.jobItemType(kExplicit, 0), TreeItemType::DemoJob);
    EXPECT_EQ(model.jobItemType(kMyJobs, 0), TreeItemType::Job);
    EXPECT_EQ(jobNames(kDemo), std::vector<std::string>{"sample"});
    EXPECT_FALSE(model.changed());
}

// The foreign root fails the load, but the three folders and the former file path stay.
TEST_F(AdminModelTest, AFailedLoadShowsTheBoxAndKeepsTheAdministration) {
    loadAdmin();
    const auto bad = folder.write("bad.eax", "<?xml version=\"1.0\"?><TASKPOOL/>");
    EXPECT_FALSE(model.load(bad));
    EXPECT_EQ(boxKeys(), std::vector<std::string>{"BadRootNode"});
    EXPECT_EQ(model.folders().size(), 3u);
    EXPECT_EQ(model.filePath(), folder.path() / "admin.eax");
}

TEST_F(AdminModelTest, HiddenServerBranchStillKeepsItsServersOnSave) {
    // DisableServerNode hides the server branch, yet the save below must still write the server
    // srv.
    ASSERT_TRUE(settings.writeLong("Settings", "DisableServerNode", 1));
    loadAdmin();
    EXPECT_FALSE(model.serverFarmShown());
    // addFolder appends a fourth, explicit folder, marks the administration changed and records
    // the folder under LastUsed.
    model.addFolder(folder.path() / "more");
    ASSERT_TRUE(model.changed());
    const auto copy = folder.path() / "copy.eax";
    ASSERT_TRUE(model.save(copy));
    EXPECT_FALSE(model.changed());
    AdminFileContent saved;
    ASSERT_TRUE(loadAdminFile(saved, copy).ok());
    ASSERT_EQ(saved.servers.size(), 1u);
    EXPECT_EQ(saved.servers[0].name, "srv");
    ASSERT_EQ(saved.folders.size(), 4u);
    EXPECT_EQ(saved.folders[3].folderType, "explicit");
    EXPECT_EQ(settings.readString("LastUsed", "FolderFarmFolder", ""),
              cp1252FromPath(folder.path() / "more"));
}

TEST_F(AdminModelTest, ServersAreAddedRenamedAndDeletedAfterTheQuestion) {
    loadAdmin();
    // addServer returns the index of the new server, which carries the default name.
    const std::size_t added = model.addServer();
    EXPECT_EQ(model.servers()[added], "Neuer Server");
    // 250 characters exceed kMaxServerName, so the name is cut to that length.
    model.renameServer(added, std::string(250, 's'));
    EXPECT_EQ(model.servers()[added].size(), kMaxServerName);

    // The answers are used one per question, in order: the first delete is declined and the second
    // goes ahead.
    ui.questionAnswers = {false, true};
    EXPECT_FALSE(model.deleteServer(0));
    EXPECT_TRUE(model.deleteServer(0));
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].key, "DeleteServer");
    EXPECT_EQ(ui.questions[0].params, std::vector<std::string>{"srv"});
    EXPECT_EQ(model.servers().size(), 1u);
}

TEST_F(AdminModelTest, SystemFoldersCannotBeRemovedOthersOnlyLeaveTheFarm) {
    loadAdmin();
    // System folders are refused with a box before any question is asked; the explicit folder goes
    // after its question, with questionAnswers empty, and its job file stays on disk.
    EXPECT_FALSE(model.removeFolder(kDemo));
    EXPECT_FALSE(model.removeFolder(kMyJobs));
    EXPECT_EQ(boxKeys(),
              (std::vector<std::string>{"NoRemoveSystemFolder", "NoRemoveSystemFolder"}));
    EXPECT_TRUE(ui.questions.empty());

    EXPECT_TRUE(model.removeFolder(kExplicit));
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].key, "RemoveFolderFromFarm");
    EXPECT_EQ(ui.questions[0].params,
              std::vector<std::string>{cp1252FromPath(folder.path() / "jobs")});
    EXPECT_EQ(model.folders().size(), 2u);
    EXPECT_TRUE(fs::exists(jobFile("alpha")));
}

TEST_F(AdminModelTest, NewJobsAreNumberedAndHoldTheTwoLineTemplate) {
    loadAdmin();
    // With the folder gone, the new jobs still get written, and alpha stays listed although its
    // file is gone.
    fs::remove_all(folder.path() / "jobs");
    // Each new job takes the next free number, 1 to 3, and holds kNewJobTemplate.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(model.newJob(kExplicit).has_value());
    }
    EXPECT_EQ(jobNames(kExplicit),
              (std::vector<std::string>{"alpha", "Neue Datei 1", "Neue Datei 2", "Neue Datei 3"}));
    EXPECT_EQ(readBytes(jobFile("Neue Datei 2")), kNewJobTemplate);
    EXPECT_TRUE(model.changed());
}

TEST_F(AdminModelTest, NewJobThatCannotBeCreatedShowsFileCreate) {
    loadAdmin();
    fs::remove_all(folder.path() / "jobs");
    // A plain file named jobs blocks the folder, so even the first job, Neue Datei 1, cannot be
    // created and nothing counts as changed.
    folder.write("jobs", "a file where the folder should be");
    EXPECT_FALSE(model.newJob(kExplicit).has_value());
    ASSERT_EQ(boxKeys(), std::vector<std::string>{"FileCreate"});
    EXPECT_EQ(ui.boxes[0].params,
              std::vector<std::string>{cp1252FromPath(jobFile("Neue Datei 1"))});
    EXPECT_FALSE(model.changed());
}

TEST_F(AdminModelTest, ALanguageSwitchShowsThatLanguagesSampleJobs) {
    // Only the Language-044 demo folder holds this sample, so it appears only after the switch.
    folder.write("data/Demo/Language-044/english sample.atp", kJob);
    loadAdmin();
    ASSERT_NE(model.openJob(kExplicit, 0), nullptr);
    // A modified open job must be left, and saved, before the switch rebuilds its folder.
    model.openJobDocument()->setModified();

    // The new AdminTexts replace the German names, as the addServer below shows.
    ASSERT_TRUE(model.switchLanguage(44, AdminTexts{"New server", "New file %d", "Copy %d of %s"}));
    EXPECT_EQ(model.openJobDocument(), nullptr) << "left (and saved) before its folder changes";
    EXPECT_EQ(jobNames(kDemo), std::vector<std::string>{"english sample"});
    EXPECT_EQ(model.servers().at(model.addServer()), "New server");
}

TEST_F(AdminModelTest, TheDemoFolderRefusesEveryChange) {
    loadAdmin();
    // A yes is ready, so any question asked would let a change through; the test requires that
    // none is asked.
    ui.questionAnswers = {true};
    EXPECT_FALSE(model.newJob(kDemo));
    EXPECT_FALSE(model.pasteJob(kDemo, kJob));
    EXPECT_FALSE(model.deleteJob(kDemo, 0));
    EXPECT_FALSE(model.renameJob(kDemo, 0, "other"));
    EXPECT_FALSE(model.duplicateJob(kDemo, 0));
    // Deleting has its own key, NoRemoveDemoFiles; the other four operations give
    // NoChangeDemoFolder.
    EXPECT_EQ(boxKeys(), (std::vector<std::string>{"NoChangeDemoFolder", "NoChangeDemoFolder",
                                                   "NoRemoveDemoFiles", "NoChangeDemoFolder",
                                                   "NoChangeDemoFolder"}));
    EXPECT_TRUE(ui.questions.empty());
    // The demo folder still holds exactly its one sample file.
    const fs::directory_iterator demoFiles(folder.path() / "data/Demo/Language-049");
    EXPECT_EQ(std::distance(demoFiles, fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(folder.path() / "data/Demo/Language-049/sample.atp"));
    EXPECT_FALSE(model.chooseFolderDirectory(kDemo, "/elsewhere"));
    EXPECT_FALSE(model.changed());
}

TEST_F(AdminModelTest, RenamingMovesTheFileButNeverOntoAnotherJob) {
    loadAdmin();
    ASSERT_TRUE(model.newJob(kExplicit));
    // Renaming to the same name in another case succeeds and leaves the file under its old name.
    EXPECT_TRUE(model.renameJob(kExplicit, 0, "ALPHA")); // same name in other case
    EXPECT_TRUE(fs::exists(jobFile("alpha")));
    EXPECT_FALSE(fs::exists(jobFile("ALPHA")));
    // Neue Datei 1 may not take alpha's name: the box names both jobs, and alpha's bytes stay
    // unchanged.
    EXPECT_FALSE(model.renameJob(kExplicit, 1, "alpha"));
    EXPECT_EQ(readBytes(jobFile("alpha")), kJob);
    // The new name contains a Windows-1252 byte, and the job keeps its place at index 0.
    EXPECT_TRUE(model.renameJob(kExplicit, 0, "B\xF6rse"));
    EXPECT_TRUE(fs::exists(jobFile("B\xF6rse")));
    EXPECT_EQ(jobNames(kExplicit), (std::vector<std::string>{"B\xF6rse", "Neue Datei 1"}));
    ASSERT_EQ(boxKeys(), std::vector<std::string>{"FileRename"});
    EXPECT_EQ(ui.boxes[0].params, (std::vector<std::string>{"Neue Datei 1", "alpha"}));
}

TEST_F(AdminModelTest, NamesAFileSystemRefusesAreRefusedWithTheBox) {
    loadAdmin();
    // Empty, blank, path-like, control-character and over-long names each fail with FileRename and
    // leave the list and the file as they were.
    for (const std::string& name : std::vector<std::string>{
             "", "  ", "../escape", "sub/dir", "back\\slash", "tab\there", std::string(300, 'x')}) {
        ui.boxes.clear();
        EXPECT_FALSE(model.renameJob(kExplicit, 0, name)) << name;
        EXPECT_EQ(boxKeys(), std::vector<std::string>{"FileRename"}) << name;
        EXPECT_EQ(jobNames(kExplicit), std::vector<std::string>{"alpha"});
        EXPECT_EQ(readBytes(jobFile("alpha")), kJob);
    }
    // ../escape must not have written a file one level above the jobs folder.
    EXPECT_FALSE(fs::exists(folder.path() / "escape.atp"));
}

// Job files whose names Windows-1252 cannot spell: the tree shows a '?' per such character, and
// every operation works on the file's own name.
TEST_F(AdminModelTest, JobsNamedOutsideTheCodePageOpenSaveCopyAndRenameUnderTheirOwnNames) {
    // Five characters Windows-1252 cannot spell, held as UTF-8 bytes.
    const std::string report = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82"; // Cyrillic
    folder.write("jobs/" + report + ".atp", kJob);
    folder.write("jobs/\xFF\xFE.atp", kJob); // no UTF-8
    loadAdmin();
    // Each character Windows-1252 cannot spell shows as one '?', while jobPath still gives the
    // file's own name.
    EXPECT_EQ(jobNames(kExplicit), (std::vector<std::string>{"alpha", "?????", "??"}));
    EXPECT_EQ(model.jobPath(kExplicit, 1), folder.path() / "jobs" / (report + ".atp"));
    EXPECT_EQ(model.jobPath(kExplicit, 2), folder.path() / "jobs" / "\xFF\xFE.atp");

    // Opening, editing and leaving the job writes it back to the file under its real name.
    TASKPOOL* job = model.openJob(kExplicit, 1);
    ASSERT_NE(job, nullptr);
    job->SetProperty(TASKPOOL::kPropGrid, "75");
    job->setModified();
    ASSERT_TRUE(model.leaveJob());
    EXPECT_NE(readBytes(folder.path() / "jobs" / (report + ".atp")).find("<Grid>75</Grid>"),
              std::string::npos);

    // The copy's file name joins the pattern with the real name, and the tree shows the same name
    // with '?'.
    ASSERT_TRUE(model.duplicateJob(kExplicit, 1));
    EXPECT_TRUE(fs::exists(folder.path() / "jobs" / ("Kopie 1 von " + report + ".atp")));
    EXPECT_EQ(jobNames(kExplicit).back(), "Kopie 1 von ?????");
    ASSERT_TRUE(model.openJob(kExplicit, 2));
    // The file on disk takes the UTF-8 form of the Windows-1252 name, as the listing below shows,
    // and the old file is gone.
    EXPECT_TRUE(model.renameJob(kExplicit, 2, "B\xF6rse"));
    EXPECT_TRUE(fs::exists(jobFile("B\xF6rse")));
    EXPECT_FALSE(fs::exists(folder.path() / "jobs" / "\xFF\xFE.atp"));
    // Leaving after the rename saves under the new name without showing a box.
    model.openJobDocument()->setModified();
    EXPECT_TRUE(model.leaveJob());
    EXPECT_TRUE(ui.boxes.empty());
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path() / "jobs")) {
        files.push_back(entry.path().filename().string());
    }
    // Sorted, so the expected list does not depend on the order the directory returns.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"B\xC3\xB6rse.atp", "Kopie 1 von " + report + ".atp",
                                               "alpha.atp", report + ".atp"}));
}

// An administration kept in a folder Windows-1252 cannot spell finds its jobs and parameters
// there and makes new jobs there, not in a folder of a lookalike name.
TEST_F(AdminModelTest, AnAdministrationInAFolderOutsideTheCodePageWorksThere) {
    // A folder name that Windows-1252 cannot wholly spell.
    const fs::path place = folder.path() / "Zadania-\xC5\x82\xC3\xB3"
                                           "d\xC5\xBA";
    folder.write(place / "old.atp", kJob);
    // The parameters.xml next to the jobs becomes Par.Base once a job there is opened.
    folder.write(place / "parameters.xml",
                 "<?xml version=\"1.0\"?><PARAMETERS><P name=\"Base\">/b</P></PARAMETERS>");
    // An empty Path names the administration file's own folder.
    folder.write(place / "admin.eax", "<?xml version=\"1.0\"?><AUTOMATION><FILEFARM>"
                                      "<FOLDER Path=\"\" FolderType=\"explicit\"/>"
                                      "</FILEFARM></AUTOMATION>");
    ASSERT_TRUE(model.load(place / "admin.eax"));
    EXPECT_EQ(jobNames(0), std::vector<std::string>{"old"});
    ASSERT_NE(model.openJob(0, 0), nullptr);
    ASSERT_NE(globals.par().find("Par.Base"), nullptr);
    ASSERT_TRUE(model.newJob(0));
    EXPECT_TRUE(fs::exists(place / "Neue Datei 1.atp"));
    EXPECT_TRUE(ui.boxes.empty());
    // Neither '?' form of the folder's name may have been created.
    EXPECT_FALSE(fs::exists(folder.path() / "Zadania-?\xC3\xB3"
                                            "d?"));
    EXPECT_FALSE(fs::exists(folder.path() / "Zadania-?\xF3"
                                            "d?"));
}

// The administration file stores folder paths in Windows-1252: a chosen folder it cannot spell
// is refused rather than stored as the path of some other folder.
TEST_F(AdminModelTest, AChosenFolderTheAdministrationCannotStoreIsRefused) {
    loadAdmin();
    // A name Windows-1252 cannot spell at all.
    const fs::path place = folder.path() / "\xE6\x97\xA5";
    fs::create_directories(place);
    // Both calls are refused with PathNotStorable before anything changes, and the box shows the
    // path as Windows-1252 renders it.
    EXPECT_FALSE(model.addFolder(place));
    EXPECT_FALSE(model.chooseFolderDirectory(kExplicit, place));
    EXPECT_EQ(boxKeys(), (std::vector<std::string>{"PathNotStorable", "PathNotStorable"}));
    EXPECT_EQ(ui.boxes[0].params, std::vector<std::string>{cp1252FromPath(place)});
    EXPECT_EQ(model.folders().size(), 3u);
    EXPECT_EQ(jobNames(kExplicit), std::vector<std::string>{"alpha"});
    EXPECT_FALSE(model.changed());
}

TEST_F(AdminModelTest, DeletingAsksFirstAndRemovesTheFile) {
    loadAdmin();
    // The first answer declines, so the file survives; the second accepts, and both the file and
    // its list entry go.
    ui.questionAnswers = {false, true};
    EXPECT_FALSE(model.deleteJob(kExplicit, 0));
    EXPECT_TRUE(fs::exists(jobFile("alpha")));
    EXPECT_TRUE(model.deleteJob(kExplicit, 0));
    EXPECT_FALSE(fs::exists(jobFile("alpha")));
    ASSERT_EQ(ui.questions.size(), 2u);
    // questions[1] belongs to the second, accepted deletion.
    EXPECT_EQ(ui.questions[1].key, "DeleteJob");
    EXPECT_EQ(ui.questions[1].params, std::vector<std::string>{"alpha"});
    EXPECT_TRUE(jobNames(kExplicit).empty());
    EXPECT_TRUE(model.changed());
}

TEST_F(AdminModelTest, DuplicatesAreNumberedCopiesWithoutTheMarks) {
    loadAdmin();
    // Each duplicate takes the next number, even when both are made from the same source.
    ASSERT_TRUE(model.duplicateJob(kExplicit, 0));
    ASSERT_TRUE(model.duplicateJob(kExplicit, 0));
    EXPECT_EQ(jobNames(kExplicit),
              (std::vector<std::string>{"alpha", "Kopie 1 von alpha", "Kopie 2 von alpha"}));
    // The copy is rewritten in the writer's layout with its declaration, and without Demo and
    // ReadOnly.
    EXPECT_EQ(readBytes(jobFile("Kopie 2 von alpha")),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n"
              "<TASKPOOL Name=\"Nightly\" Version=\"2.0\">\r\n"
              " <Grid>50</Grid>\r\n"
              " <OBJECTS>\r\n  <IMMEDIATE Name=\"Start\"/>\r\n </OBJECTS>\r\n"
              "</TASKPOOL>\r\n");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(AdminModelTest, DuplicatingABrokenFileShowsItsErrorAndAForeignRootNothing) {
    loadAdmin();
    // An unclosed TASKPOOL makes the copy fail, and the box carries the path, line and column.
    folder.write("jobs/alpha.atp", "<?xml version=\"1.0\"?>\n<TASKPOOL>\n");
    EXPECT_FALSE(model.duplicateJob(kExplicit, 0));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].params.size(), 3u);
    EXPECT_EQ(ui.boxes[0].params[0], cp1252FromPath(jobFile("alpha")));

    // A foreign root shows no further box and makes no copy.
    folder.write("jobs/alpha.atp", "<?xml version=\"1.0\"?><AUTOMATION/>");
    EXPECT_FALSE(model.duplicateJob(kExplicit, 0));
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(fs::exists(jobFile("Kopie 1 von alpha")));
}

TEST_F(AdminModelTest, CopiedTextLeavesOutTheMarksAndPastesBackUnderAFreeName) {
    loadAdmin();
    // The copied text leaves out both the Demo and the ReadOnly mark.
    const auto text = model.copyJobText(kExplicit, 0);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("Demo="), std::string::npos);
    EXPECT_EQ(text->find("ReadOnly=\"1\""), std::string::npos);

    // The text names "Nightly": free at first, then taken.
    ASSERT_TRUE(model.pasteJob(kExplicit, *text));
    // The second paste finds Nightly taken and becomes Kopie 1 von Nightly.
    ASSERT_TRUE(model.pasteJob(kExplicit, *text));
    EXPECT_EQ(jobNames(kExplicit),
              (std::vector<std::string>{"alpha", "Nightly", "Kopie 1 von Nightly"}));
    TASKPOOL pasted(standardKinds());
    // The pasted file loads with its one object and no marks.
    ASSERT_TRUE(loadJobFile(pasted, jobFile("Kopie 1 von Nightly")).ok());
    EXPECT_EQ(pasted.objectCount(), 1u);
    EXPECT_FALSE(pasted.demo());
    EXPECT_FALSE(pasted.readOnly());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(AdminModelTest, PastedJobsWithoutAUsableNameBecomeNewFiles) {
    loadAdmin();
    // A nameless job and one named with a path both get a new-file name in the My Jobs folder, and
    // ../../x writes nothing outside it.
    ASSERT_TRUE(model.pasteJob(kMyJobs, "<?xml version=\"1.0\"?><TASKPOOL/>"));
    ASSERT_TRUE(model.pasteJob(kMyJobs, "<?xml version=\"1.0\"?><TASKPOOL Name=\"../../x\"/>"));
    EXPECT_EQ(jobNames(kMyJobs),
              (std::vector<std::string>{"mine", "Neue Datei 1", "Neue Datei 2"}));
    EXPECT_FALSE(fs::exists(folder.path() / "x.atp"));
    EXPECT_TRUE(fs::exists(folder.path() / "data/My Jobs/Neue Datei 2.atp"));
}

TEST_F(AdminModelTest, TextThatIsNoJobPastesNothingSilently) {
    loadAdmin();
    // Neither plain text nor a foreign root is pasted, and neither shows a box.
    EXPECT_FALSE(model.pasteJob(kExplicit, "plain words"));
    EXPECT_FALSE(model.pasteJob(kExplicit, "<?xml version=\"1.0\"?><AUTOMATION/>"));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(jobNames(kExplicit), std::vector<std::string>{"alpha"});
    EXPECT_FALSE(model.changed());
}

TEST_F(AdminModelTest, OpeningAJobFillsParAndAChangedJobIsSavedWhenLeft) {
    // The parameters.xml in the jobs folder fills Par when a job there is opened.
    folder.write("jobs/parameters.xml",
                 "<?xml version=\"1.0\"?><PARAMETERS><P name=\"Base\">/b</P></PARAMETERS>");
    loadAdmin();
    TASKPOOL* job = model.openJob(kExplicit, 0);
    ASSERT_NE(job, nullptr);
    ASSERT_NE(globals.par().find("Par.Base"), nullptr);
    EXPECT_EQ(globals.par().find("Par.Base")->text(), "/b");

    // A modified job is saved when it is left, and then it is closed.
    job->SetProperty(TASKPOOL::kPropGrid, "75");
    job->setModified();
    EXPECT_TRUE(model.leaveJob());
    EXPECT_EQ(model.openJobDocument(), nullptr);
    EXPECT_NE(readBytes(jobFile("alpha")).find("<Grid>75</Grid>"), std::string::npos);
}

TEST_F(AdminModelTest, AJobThatCannotBeSavedStaysOpenSoNoEditIsLost) {
    loadAdmin();
    TASKPOOL* job = model.openJob(kExplicit, 0);
    ASSERT_NE(job, nullptr);
    job->setModified();
    // Removing the folder makes the save fail; the job stays open under the same pointer, and one
    // box is shown.
    fs::remove_all(folder.path() / "jobs");
    EXPECT_FALSE(model.leaveJob());
    EXPECT_EQ(model.openJobDocument(), job);
    EXPECT_EQ(boxKeys().size(), 1u);
}

TEST_F(AdminModelTest, OperationsOnTheOpenJobSaveItsChangesFirst) {
    loadAdmin();
    TASKPOOL* job = model.openJob(kExplicit, 0);
    ASSERT_NE(job, nullptr);
    job->SetProperty(TASKPOOL::kPropGrid, "75");
    job->setModified();

    // Copying the open job takes its unsaved Grid 75, and the text names the job alpha after its
    // file rather than the Nightly in it.
    const auto text = model.copyJobText(kExplicit, 0);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Name=\"alpha\""), std::string::npos);
    EXPECT_NE(text->find("<Grid>75</Grid>"), std::string::npos);

    job->setModified();
    // Renaming saves and moves the open job without closing it.
    EXPECT_TRUE(model.renameJob(kExplicit, 0, "beta"));
    EXPECT_EQ(model.openJobDocument(), job);
    job->SetProperty(TASKPOOL::kPropGrid, "80");
    job->setModified();
    // xmlViewPath gives the new path, and the file already holds Grid 80, so the unsaved change is
    // written before the view.
    EXPECT_EQ(model.xmlViewPath(kExplicit, 0), jobFile("beta"));
    EXPECT_NE(readBytes(jobFile("beta")).find("<Grid>80</Grid>"), std::string::npos);
    EXPECT_FALSE(fs::exists(jobFile("alpha")));
}

TEST(MenuRules, SystemFoldersDisableWhatWouldChangeThem) {
    using enum CommandId;
    struct Case {
        TreeItemType item;
        FolderType folder;
        CommandId command;
        bool enabled;
    };
    // Each case gives an item type, a folder type, a command and whether the menu enables it:
    // system folders disable what would change them, while copying and duplicating stay enabled.
    const Case cases[] = {
        {TreeItemType::Folder, FolderType::Demo, NewJob, false},
        {TreeItemType::Folder, FolderType::Demo, PasteJob, false},
        {TreeItemType::Folder, FolderType::Demo, RemoveFolder, false},
        {TreeItemType::Folder, FolderType::MyJobs, ChooseFolderDirectory, false},
        {TreeItemType::Folder, FolderType::MyJobs, NewJob, true},
        {TreeItemType::Folder, FolderType::Explicit, RemoveFolder, true},
        {TreeItemType::DemoJob, FolderType::Demo, DeleteJob, false},
        {TreeItemType::Job, FolderType::Demo, RenameJob, false},
        {TreeItemType::Job, FolderType::Demo, CopyJob, true},
        {TreeItemType::DemoJob, FolderType::Explicit, DuplicateJob, true},
    };
    for (const Case& c : cases) {
        // The streamed command number tells which case failed.
        EXPECT_EQ(menuCommandEnabled(c.item, c.folder, c.command), c.enabled)
            << static_cast<int>(c.command);
    }
    EXPECT_FALSE(treeItemLabelEditable(TreeItemType::Job, FolderType::Demo));
    // No folder type is passed for a server.
    EXPECT_TRUE(treeItemLabelEditable(TreeItemType::Server));
}

TEST(NamePattern, FillsNumberAndNameAndLeavesOtherPercentSigns) {
    // %d takes the number and %s the name, %% becomes one %, and any other % sequence or a
    // trailing % stays as written; the name may be left out.
    EXPECT_EQ(formatNamePattern("Kopie %d von %s", 2, "job"), "Kopie 2 von job");
    EXPECT_EQ(formatNamePattern("%s (%d) 100%% %x", 3, "a"), "a (3) 100% %x");
    EXPECT_EQ(formatNamePattern("end %", 1), "end %");
}

} // namespace
} // namespace ravelin
