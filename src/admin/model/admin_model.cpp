/*
 * Holds one administration in memory: its servers, its folders with the jobs scanned from their
 * directories, and at most one open job document. Operations that touch job files first save or
 * leave the open job through saveOpenJob or leaveJob, and they stop when that save fails. Changes
 * to servers, folders or job lists set m_changed, which load and save clear. Folder directories
 * resolve through places(), which depends on the administration file's directory, the data
 * directory and the language, so a change to any of these is followed by a rescan.
 */
#include "admin/model/admin_model.h"

#include "admin/model/job_file_copy.h"
#include "core/catalogue.h"
#include "core/global_variables.h"
#include "core/job_file.h"
#include "core/parameter_file.h"
#include "core/property_table.h"
#include "core/taskpool.h"
#include "core/user_interface.h"
#include "platform/cp1252.h"
#include "platform/disk_name.h"
#include "platform/settings_store.h"
#include "xml/xml_document.h"

#include <system_error>

namespace ravelin {

// isOpen identifies the open job by folder index plus file name; the document is owned here.
// removeFolder decrements folder when an earlier folder is erased, so the index keeps naming the
// same folder.
struct AdminModel::OpenJob {
    std::size_t folder = 0;
    std::string fileName;
    std::unique_ptr<TASKPOOL> job;
};

namespace {

// Creates every missing directory along the path. The error is dropped here because the following
// write of the job file into that directory fails and reports instead.
void createFolderChain(const std::filesystem::path& directory) {
    std::error_code ignored; // a folder that cannot be made shows as the file's failure
    std::filesystem::create_directories(directory, ignored);
}

// An error during the check counts as the file not existing.
bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Renaming onto an existing job would silently destroy that job.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (fileExists(to)) {
        return false;
    }
    std::error_code error;
    // Any rename error, such as a missing source file, makes the result false.
    std::filesystem::rename(from, to, error);
    return !error;
}

} // namespace

AdminModel::AdminModel(AdminServices services) : m_services(std::move(services)) {}

AdminModel::~AdminModel() = default;

// --- The file ----------------------------------------------------------------------------------

bool AdminModel::load(const std::filesystem::path& path) {
    // Loading comes before leaveJob, so an unreadable file leaves the open job and every list
    // untouched. Only after both succeed are the path and lists replaced, all folders rescanned,
    // and the change mark cleared.
    AdminFileContent content;
    if (!showFailure(loadAdminFile(content, path), m_services.ui) || !leaveJob()) {
        return false;
    }
    m_filePath = path;
    m_servers.clear();
    for (ServerEntry& server : content.servers) {
        m_servers.push_back(std::move(server.name));
    }
    m_folders.clear();
    for (FolderEntry& entry : content.folders) {
        m_folders.push_back({std::move(entry), {}});
    }
    rescan();
    m_changed = false;
    return true;
}

bool AdminModel::save(const std::filesystem::path& path) {
    AdminFileContent content;
    for (const std::string& server : m_servers) {
        content.servers.push_back({server});
    }
    for (const FolderItem& folder : m_folders) {
        content.folders.push_back(folder.entry);
    }
    // The open job is written first, so its file matches the administration being saved.
    saveOpenJob();
    if (!showFailure(saveAdminFile(content, path), m_services.ui)) {
        return false;
    }
    // Relative folder paths resolve against the file's directory. Saving under another name in the
    // same directory keeps them where they were. Moving from /a/x.eax to /b/x.eax, by contrast,
    // makes a folder "jobs" mean /b/jobs, so the open job is left and every folder rescanned.
    const bool moved = path.parent_path() != m_filePath.parent_path();
    m_filePath = path;
    m_changed = false;
    if (moved) {
        // Relative folders now stand for other directories.
        leaveJob();
        rescan();
    }
    return true;
}

bool AdminModel::switchLanguage(int languageCode, AdminTexts texts) {
    // If the open job cannot be saved, the language stays as it was. Otherwise the new code and
    // texts go into m_services, and since places() carries the language code, every folder is
    // rescanned.
    if (!leaveJob()) {
        return false;
    }
    m_services.languageCode = languageCode;
    m_services.texts = std::move(texts);
    rescan();
    return true;
}

// --- What the tree shows -----------------------------------------------------------------------

bool AdminModel::serverFarmShown() const {
    // The server farm shows unless the DisableServerNode setting is non-zero; a missing setting
    // reads as 0.
    return m_services.settings.readLong("Settings", "DisableServerNode", 0) == 0;
}

std::string AdminModel::rootCaption() const {
    // An administration not saved yet has no path to show.
    return m_filePath.empty() ? m_services.catalogue.text("QUILLON", "TreeItemNewAdministration")
                              : cp1252FromPath(m_filePath);
}

std::string AdminModel::serverFarmCaption() const {
    return m_services.catalogue.text("QUILLON", "TreeItemServerFarm");
}

std::string AdminModel::folderFarmCaption() const {
    return m_services.catalogue.text("QUILLON", "TreeItemFolderFarm");
}

std::string AdminModel::folderCaption(std::size_t folder) const {
    // Demo and my-jobs folders show a fixed catalogue caption, and an explicit folder shows its
    // resolved directory.
    switch (folderType(folder)) {
    case FolderType::Demo:
        return m_services.catalogue.text("QUILLON", "TreeItemDemo");
    case FolderType::MyJobs:
        return m_services.catalogue.text("QUILLON", "TreeItemMyJobs");
    case FolderType::Explicit:
        break;
    }
    return cp1252FromPath(folderDirectory(folder));
}

FolderType AdminModel::folderType(std::size_t folder) const {
    // at() throws for an out-of-range folder index, as do the other accessors here that use at().
    return folderTypeOf(m_folders.at(folder).entry.folderType);
}

std::filesystem::path AdminModel::folderDirectory(std::size_t folder) const {
    return ravelin::folderDirectory(m_folders.at(folder).entry, places());
}

TreeItemType AdminModel::jobItemType(std::size_t folder, std::size_t job) const {
    return m_folders.at(folder).jobs.at(job).demo ? TreeItemType::DemoJob : TreeItemType::Job;
}

std::filesystem::path AdminModel::jobPath(std::size_t folder, std::size_t job) const {
    return jobFilePath(folderDirectory(folder), m_folders.at(folder).jobs.at(job).fileName);
}

void AdminModel::rescan() {
    for (FolderItem& folder : m_folders) {
        scan(folder);
    }
}

void AdminModel::rescanFolder(std::size_t folder) {
    scan(m_folders.at(folder));
}

// --- Servers -----------------------------------------------------------------------------------

std::size_t AdminModel::addServer() {
    // The new server is named from texts.newServer and appended at the end; its index is returned
    // to the caller.
    m_servers.push_back(m_services.texts.newServer);
    m_changed = true;
    return m_servers.size() - 1;
}

void AdminModel::renameServer(std::size_t server, std::string_view name) {
    // The name is cut to kMaxServerName, the same limit the file reader applies.
    m_servers.at(server) = cutText(name, kMaxServerName);
    m_changed = true;
}

bool AdminModel::deleteServer(std::size_t server) {
    // Nothing is removed when the user declines the question.
    if (!m_services.ui.questionBox("DeleteServer", {m_servers.at(server)})) {
        return false;
    }
    m_servers.erase(m_servers.begin() + static_cast<std::ptrdiff_t>(server));
    m_changed = true;
    return true;
}

// --- Folders -----------------------------------------------------------------------------------

std::string AdminModel::lastChosenDirectory() const {
    return m_services.settings.readString("LastUsed", "FolderFarmFolder", "");
}

std::optional<std::size_t> AdminModel::addFolder(const std::filesystem::path& directory) {
    // A directory that cannot survive the round trip through Windows-1252 is refused. An accepted
    // directory is remembered as LastUsed/FolderFarmFolder, which lastChosenDirectory reads back.
    // It is stored as an explicit folder and scanned before it is appended.
    if (refusedUnstorable(directory)) {
        return std::nullopt;
    }
    const std::string text = cp1252FromPath(directory);
    m_services.settings.writeString("LastUsed", "FolderFarmFolder", text);
    FolderItem folder{
        {std::string(cutText(text, kMaxFolderPath)), std::string(kFolderTypeExplicit)}, {}};
    scan(folder);
    m_folders.push_back(std::move(folder));
    m_changed = true;
    return m_folders.size() - 1;
}

bool AdminModel::chooseFolderDirectory(std::size_t folder, const std::filesystem::path& directory) {
    // Only explicit folders can be repointed. An open job in this folder is saved and closed
    // first, because its file name would otherwise resolve inside the new directory.
    if (folderType(folder) != FolderType::Explicit || refusedUnstorable(directory)) {
        return false;
    }
    if (m_open && m_open->folder == folder && !leaveJob()) {
        return false;
    }
    const std::string text = cp1252FromPath(directory);
    m_services.settings.writeString("LastUsed", "FolderFarmFolder", text);
    m_folders[folder].entry.path = cutText(text, kMaxFolderPath);
    scan(m_folders[folder]);
    m_changed = true;
    return true;
}

bool AdminModel::removeFolder(std::size_t folder) {
    // Demo and my-jobs folders are refused with an error, and the user is asked before anything
    // changes. After the erase, an open job in a later folder moves down one index; for example,
    // with the job open in folder 3 and folder 1 removed, m_open->folder becomes 2.
    if (folderType(folder) != FolderType::Explicit) {
        m_services.ui.errorBox(BoxKind::Error, "NoRemoveSystemFolder");
        return false;
    }
    if (!m_services.ui.questionBox("RemoveFolderFromFarm",
                                   {cp1252FromPath(folderDirectory(folder))})) {
        return false;
    }
    if (m_open && m_open->folder == folder && !leaveJob()) {
        return false;
    }
    if (m_open && m_open->folder > folder) {
        --m_open->folder;
    }
    m_folders.erase(m_folders.begin() + static_cast<std::ptrdiff_t>(folder));
    m_changed = true;
    return true;
}

// --- Jobs --------------------------------------------------------------------------------------

std::optional<std::size_t> AdminModel::newJob(std::size_t folder) {
    // A demo folder is refused. The name is the first free one from newJobPattern. The directory
    // chain is created and an empty job file written, and the job is appended without a rescan; a
    // failed write adds nothing.
    if (refusedInDemo(folder, "NoChangeDemoFolder")) {
        return std::nullopt;
    }
    const std::filesystem::path directory = folderDirectory(folder);
    std::string name = firstFreeJobName(directory, cp1252ToUtf8(m_services.texts.newJobPattern));
    createFolderChain(directory);
    const FileResult created = createNewJobFile(jobFilePath(directory, name));
    if (!showFailure(created, m_services.ui)) {
        return std::nullopt;
    }
    return appendJob(folder, std::move(name));
}

bool AdminModel::renameJob(std::size_t folder, std::size_t job, std::string_view newName) {
    if (refusedInDemo(folder, "NoChangeDemoFolder")) {
        return false;
    }
    const JobItem old = m_folders.at(folder).jobs.at(job);
    // A name that differs only in case counts as done: no file is renamed, the entry stays as it
    // is, and m_changed is not set.
    if (equalsNoCase(old.name, newName)) {
        return true;
    }
    const bool open = isOpen(folder, old.fileName);
    // The open job is saved first, so the file being renamed holds its latest content.
    if (open && !saveOpenJob()) {
        return false;
    }
    const std::filesystem::path directory = folderDirectory(folder);
    std::string fileName = cp1252ToUtf8(newName);
    // An unstorable name, an existing target or a failed rename each end in "FileRename" naming
    // the old and the new name, with the list left unchanged.
    if (!storableJobName(newName) || !renameWithoutReplacing(jobFilePath(directory, old.fileName),
                                                             jobFilePath(directory, fileName))) {
        m_services.ui.errorBox(BoxKind::Error, "FileRename", {old.name, std::string(newName)});
        return false;
    }
    // The entry keeps its demo flag. When the job is open, m_open follows the new file name so
    // isOpen keeps matching it.
    m_folders[folder].jobs[job] = {std::string(newName), fileName, old.demo};
    if (open) {
        m_open->fileName = std::move(fileName);
    }
    m_changed = true;
    return true;
}

bool AdminModel::deleteJob(std::size_t folder, std::size_t job) {
    // Demo folders are refused and the user is asked first. If the file cannot be removed, the
    // error is shown with its errno key and path, and the list keeps the job.
    if (refusedInDemo(folder, "NoRemoveDemoFiles")) {
        return false;
    }
    const JobItem item = m_folders.at(folder).jobs.at(job);
    if (!m_services.ui.questionBox("DeleteJob", {item.name})) {
        return false;
    }
    const std::filesystem::path path = jobPath(folder, job);
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
        m_services.ui.errorBox(BoxKind::Error, errnoKey(error.value()), {cp1252FromPath(path)});
        return false;
    }
    if (isOpen(folder, item.fileName)) {
        m_open.reset(); // its file is gone: nothing left to save
    }
    auto& jobs = m_folders[folder].jobs;
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(job));
    m_changed = true;
    return true;
}

std::optional<std::size_t> AdminModel::duplicateJob(std::size_t folder, std::size_t job) {
    // The open job is saved first, so the copy holds its latest state. The copy's name comes from
    // copyPattern, seeded with the source's file name.
    if (refusedInDemo(folder, "NoChangeDemoFolder") || !saveOpenJob()) {
        return std::nullopt;
    }
    const std::filesystem::path directory = folderDirectory(folder);
    std::string name = firstFreeJobName(directory, cp1252ToUtf8(m_services.texts.copyPattern),
                                        m_folders[folder].jobs.at(job).fileName);
    const FileResult copied = copyJobFileClean(jobPath(folder, job), jobFilePath(directory, name));
    if (!showFailure(copied, m_services.ui)) {
        return std::nullopt;
    }
    return appendJob(folder, std::move(name));
}

std::optional<std::string> AdminModel::copyJobText(std::size_t folder, std::size_t job) {
    const JobItem& item = m_folders.at(folder).jobs.at(job);
    // When the open job is copied, its name property is set to the name the tree shows and then
    // saved, so the copied text carries that name. A failed save yields nothing.
    if (isOpen(folder, item.fileName)) {
        m_open->job->SetProperty(TASKPOOL::kPropName, item.name);
        if (!saveOpenJob()) {
            return std::nullopt;
        }
    }
    std::string text;
    if (!showFailure(cleanJobCopyText(jobPath(folder, job), text), m_services.ui)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::size_t> AdminModel::pasteJob(std::size_t folder, std::string_view text) {
    if (refusedInDemo(folder, "NoChangeDemoFolder")) {
        return std::nullopt;
    }
    XmlCtlDocument document;
    // Text that does not parse, or whose root is not TASKPOOL, returns nothing without any
    // message. A pasted job is forced to be neither demo nor read-only.
    if (!document.ParseText(text).ok() || !document.Root().NameIs("TASKPOOL")) {
        return std::nullopt; // not a job: nothing to paste
    }
    TASKPOOL job(m_services.kinds);
    readJobElement(job, document.Root());
    job.SetProperty(TASKPOOL::kPropDemo, "0");
    job.SetProperty(TASKPOOL::kPropReadOnly, "0");
    return storePastedJob(folder, job);
}

std::filesystem::path AdminModel::xmlViewPath(std::size_t folder, std::size_t job) {
    // The open job is saved, so the external viewer shows its current content.
    saveOpenJob();
    return jobPath(folder, job);
}

// --- The open job ------------------------------------------------------------------------------

TASKPOOL* AdminModel::openJob(std::size_t folder, std::size_t job) {
    // Asking for the job that is already open returns the same document without reloading it.
    // Otherwise the current job is left (refused when its save fails), the folder's parameter file
    // is loaded into globals, and then the job file is read. The job becomes open only when its
    // file loads.
    const std::string& fileName = m_folders.at(folder).jobs.at(job).fileName;
    if (isOpen(folder, fileName)) {
        return m_open->job.get();
    }
    if (!leaveJob()) {
        return nullptr;
    }
    // A broken parameter file is shown, but the job still opens: its Par store stays empty.
    showFailure(loadParameterFile(m_services.globals, folderDirectory(folder)), m_services.ui);
    auto document = std::make_unique<TASKPOOL>(m_services.kinds);
    if (!showFailure(loadJobFile(*document, jobPath(folder, job)), m_services.ui)) {
        return nullptr;
    }
    m_open = std::make_unique<OpenJob>(OpenJob{folder, fileName, std::move(document)});
    return m_open->job.get();
}

TASKPOOL* AdminModel::openJobDocument() const {
    return m_open ? m_open->job.get() : nullptr;
}

bool AdminModel::jobIsOpen(std::size_t folder, std::size_t job) const {
    return folder < m_folders.size() && job < m_folders[folder].jobs.size() &&
           isOpen(folder, m_folders[folder].jobs[job].fileName);
}

bool AdminModel::saveOpenJob() {
    // Having no open job, or having an unmodified one, counts as success. The modified mark is
    // cleared only after the write succeeds.
    if (!m_open || !m_open->job->modified()) {
        return true;
    }
    const std::filesystem::path path = jobFilePath(
        ravelin::folderDirectory(m_folders.at(m_open->folder).entry, places()), m_open->fileName);
    if (!showFailure(saveJobFile(*m_open->job, path, false), m_services.ui)) {
        return false;
    }
    m_open->job->setModified(false);
    return true;
}

bool AdminModel::leaveJob() {
    // m_open is dropped only after a successful save; on false the job stays open.
    if (!saveOpenJob()) {
        return false;
    }
    m_open.reset();
    return true;
}

// --- Helpers -----------------------------------------------------------------------------------

FolderPlaces AdminModel::places() const {
    // Relative and system folders resolve against these values. The first is the administration
    // file's directory, which is empty while the administration is unsaved.
    return {m_filePath.parent_path(), m_services.dataDirectory, m_services.languageCode};
}

void AdminModel::scan(FolderItem& folder) const {
    folder.jobs.clear();
    for (JobEntry& entry : scanJobFolder(ravelin::folderDirectory(folder.entry, places()))) {
        folder.jobs.push_back({std::move(entry.name), std::move(entry.fileName), entry.demo});
    }
}

bool AdminModel::refusedInDemo(std::size_t folder, std::string_view key) const {
    if (folderType(folder) != FolderType::Demo) {
        return false;
    }
    m_services.ui.errorBox(BoxKind::Error, key);
    return true;
}

bool AdminModel::isOpen(std::size_t folder, std::string_view fileName) const {
    return m_open && m_open->folder == folder && m_open->fileName == fileName;
}

bool AdminModel::refusedUnstorable(const std::filesystem::path& directory) const {
    // A directory is storable when converting it to Windows-1252 and back gives its native text
    // unchanged; otherwise an error names the path.
    if (cp1252ToUtf8(cp1252FromPath(directory)) == directory.native()) {
        return false;
    }
    m_services.ui.errorBox(BoxKind::Error, "PathNotStorable", {cp1252FromPath(directory)});
    return true;
}

// The shown name comes from the file name through shownName. An appended job is never a demo, and
// the list is not rescanned.
std::size_t AdminModel::appendJob(std::size_t folder, std::string fileName) {
    auto& jobs = m_folders.at(folder).jobs;
    std::string name = shownName(fileName);
    jobs.push_back({std::move(name), std::move(fileName), false});
    m_changed = true;
    return jobs.size() - 1;
}

// The name is chosen in this order. A job name that is not storable takes a name from
// newJobPattern. A storable name whose file is free is used as it is. An existing file makes a
// copyPattern name seeded with that name; for example, pasting "Backup" where "Backup" exists
// gives a copy name.
std::optional<std::size_t> AdminModel::storePastedJob(std::size_t folder, TASKPOOL& job) {
    const std::filesystem::path directory = folderDirectory(folder);
    const std::string own = cp1252ToUtf8(job.name());
    std::string name;
    // Job text comes from anywhere; a name that is no plain file name must not pick the path.
    if (!storableJobName(job.name())) {
        name = firstFreeJobName(directory, cp1252ToUtf8(m_services.texts.newJobPattern));
    } else if (!fileExists(jobFilePath(directory, own))) {
        name = own;
    } else {
        name = firstFreeJobName(directory, cp1252ToUtf8(m_services.texts.copyPattern), own);
    }
    createFolderChain(directory);
    if (!showFailure(saveJobFile(job, jobFilePath(directory, name), false), m_services.ui)) {
        return std::nullopt;
    }
    return appendJob(folder, std::move(name));
}

} // namespace ravelin
