#pragma once

// One administration without its window: the servers, the job folders with the jobs found in
// them, the changed flag, the one open job, and every operation the tree's items offer. The
// window shows the model and asks it; the model talks to people only through the UserInterface
// (error boxes with "MESSAGES" keys, questions with "QUESTIONS" keys).
//
// Items are addressed by position: servers and folders in tree order, jobs in their folder's
// order. Operations that add an item return its position; removing one shifts the later ones.

#include "admin/model/admin_file.h"
#include "admin/model/admin_tree.h"
#include "admin/model/folder_places.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class Catalogue;
class GlobalVariables;
class KindTable;
class SettingsStore;
class TASKPOOL;
class UserInterface;

// The program's resource strings the model needs; the desktop passes the translated ones.
struct AdminTexts {
    std::string newServer = "Neuer Server";      // 4204
    std::string newJobPattern = "Neue Datei %d"; // 4205
    std::string copyPattern = "Kopie %d von %s"; // 4203
};

// The collaborators of a model; all must outlive it.
struct AdminServices {
    UserInterface& ui;
    const Catalogue& catalogue; // "QUILLON" captions
    SettingsStore& settings;
    const KindTable& kinds;   // for opening and pasting jobs
    GlobalVariables& globals; // the Par store is filled when a job opens
    std::filesystem::path dataDirectory;
    int languageCode = 0;
    AdminTexts texts;
};

// A job found in a folder: name is what the tree shows (Windows-1252, a '?' for each character
// the code page cannot hold), fileName the file's own name on disk without ".atp", by which the
// job is opened, saved, run, renamed and copied.
struct JobItem {
    std::string name;
    std::string fileName;
    bool demo = false;
};

struct FolderItem {
    FolderEntry entry;
    std::vector<JobItem> jobs;
};

class AdminModel {
public:
    explicit AdminModel(AdminServices services);
    ~AdminModel();
    AdminModel(const AdminModel&) = delete;
    AdminModel& operator=(const AdminModel&) = delete;

    // --- The file ----------------------------------------------------------------------------
    // Reads the file and scans every folder. On failure shows the box (path, line and column
    // for parse errors) and keeps the model as it was. The open job is left (saved) first.
    bool load(const std::filesystem::path& path);
    // Saves the open job when changed, then writes the file atomically; on success the path
    // becomes the model's and the changed flag is cleared. On failure shows the box.
    bool save(const std::filesystem::path& path);
    const std::filesystem::path& filePath() const { return m_filePath; }
    bool changed() const { return m_changed; }
    void setChanged(bool changed = true) { m_changed = changed; }

    // --- What the tree shows -------------------------------------------------------------------
    // False when the user setting "Settings"/"DisableServerNode" hides the server branch. The
    // servers are still kept and written back.
    bool serverFarmShown() const;
    const std::vector<std::string>& servers() const { return m_servers; }
    const std::vector<FolderItem>& folders() const { return m_folders; }
    std::string rootCaption() const;
    std::string serverFarmCaption() const;
    std::string folderFarmCaption() const;
    std::string folderCaption(std::size_t folder) const;
    FolderType folderType(std::size_t folder) const;
    std::filesystem::path folderDirectory(std::size_t folder) const;
    TreeItemType jobItemType(std::size_t folder, std::size_t job) const;
    std::filesystem::path jobPath(std::size_t folder, std::size_t job) const;

    // Scans every folder again (the open job stays open).
    void rescan();
    // Follows a language switch: the demo folder holds the new language's sample jobs and new
    // items take the new default names. The open job is left first (saved when changed), since
    // its folder may change; false when that save failed, and nothing changes then.
    bool switchLanguage(int languageCode, AdminTexts texts);
    void rescanFolder(std::size_t folder);

    // --- Servers -------------------------------------------------------------------------------
    // Adds a server named by the "new server" text; the window then starts editing its label.
    std::size_t addServer();
    // The label edit ended: stores the text (cut to 199 characters).
    void renameServer(std::size_t server, std::string_view name);
    // Asks "DeleteServer"; returns true when the server was removed.
    bool deleteServer(std::size_t server);

    // --- Folders -------------------------------------------------------------------------------
    // The directory the folder chooser starts at ("LastUsed"/"FolderFarmFolder").
    std::string lastChosenDirectory() const;
    // Adds an explicit folder for the chosen directory and scans it; remembers the choice. The
    // administration file stores the path in Windows-1252: a path the code page cannot spell is
    // refused with "PathNotStorable" rather than stored as a path to some other folder.
    std::optional<std::size_t> addFolder(const std::filesystem::path& directory);
    // Points an explicit folder at another chosen directory and scans it; remembers the choice.
    // Refused like addFolder. Demo and my-jobs folders have fixed directories: false, nothing
    // changes (their menus disable the command).
    bool chooseFolderDirectory(std::size_t folder, const std::filesystem::path& directory);
    // Removes the folder from the farm after the question "RemoveFolderFromFarm"; its files stay.
    // Demo and my-jobs folders are refused with "NoRemoveSystemFolder".
    bool removeFolder(std::size_t folder);

    // --- Jobs ----------------------------------------------------------------------------------
    // Creates "Neue Datei N.atp" from the two-line template. Refused in a demo folder
    // ("NoChangeDemoFolder"); "FileCreate" when the file cannot be made.
    std::optional<std::size_t> newJob(std::size_t folder);
    // The label edit ended (newName is Windows-1252; the window refuses a typed name the code
    // page cannot hold). A name equal to the old one but for case changes nothing (true).
    // A name a file system refuses, an existing file of that name or a failed rename shows
    // "FileRename" (old and new name) and keeps the old name. Refused in a demo folder
    // ("NoChangeDemoFolder").
    bool renameJob(std::size_t folder, std::size_t job, std::string_view newName);
    // Asks "DeleteJob", then deletes the file. Refused in a demo folder ("NoRemoveDemoFiles"); a
    // file that cannot be deleted shows its error and keeps the item.
    bool deleteJob(std::size_t folder, std::size_t job);
    // Saves the job when open and changed, then copies it (without its sample and read-only
    // marks) to "Kopie N von <name>.atp". Refused in a demo folder ("NoChangeDemoFolder"); a
    // parse or write error shows its box; a file whose root is not "TASKPOOL" fails silently.
    std::optional<std::size_t> duplicateJob(std::size_t folder, std::size_t job);
    // The job's text for the clipboard (without its sample and read-only marks); nullopt after
    // a failure that was shown, or for a file whose root is not "TASKPOOL".
    std::optional<std::string> copyJobText(std::size_t folder, std::size_t job);
    // Stores the job text under its own name, or "Kopie N von <name>" when that is taken, or
    // "Neue Datei N" when it has no usable name. Text that is no job pastes nothing (nullopt,
    // silently); refused in a demo folder ("NoChangeDemoFolder").
    std::optional<std::size_t> pasteJob(std::size_t folder, std::string_view text);
    // The file to show in the XML viewer, after saving the open job when changed.
    std::filesystem::path xmlViewPath(std::size_t folder, std::size_t job);

    // --- The open job --------------------------------------------------------------------------
    // Leaves the open job, fills the Par store from the folder's parameter file and loads the
    // job. Returns the open job (owned by the model), or null when it cannot be loaded (shown).
    TASKPOOL* openJob(std::size_t folder, std::size_t job);
    TASKPOOL* openJobDocument() const;
    // Whether that job is the open one.
    bool jobIsOpen(std::size_t folder, std::size_t job) const;
    // Saves the open job when it was changed (a failure shows the box). True when nothing is
    // left unsaved.
    bool saveOpenJob();
    // Saves the open job when changed and closes it. When the save fails the job stays open, so
    // no edit is lost, and the result is false.
    bool leaveJob();

private:
    struct OpenJob;

    FolderPlaces places() const;
    void scan(FolderItem& folder) const;
    bool refusedInDemo(std::size_t folder, std::string_view key) const;
    bool isOpen(std::size_t folder, std::string_view fileName) const;
    bool refusedUnstorable(const std::filesystem::path& directory) const;
    std::size_t appendJob(std::size_t folder, std::string fileName);
    std::optional<std::size_t> storePastedJob(std::size_t folder, TASKPOOL& job);

    AdminServices m_services;
    std::filesystem::path m_filePath;
    std::vector<std::string> m_servers;
    std::vector<FolderItem> m_folders;
    bool m_changed = false;
    std::unique_ptr<OpenJob> m_open;
};

} // namespace ravelin
