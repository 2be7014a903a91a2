/*
 * Backs FolderStage with POSIX and std::filesystem calls. placeFor checks the asked folder with
 * stat, climbs to the topmost missing folder below one that exists, and makes a hidden folder with
 * a generated name beside it; later folders inside that chain are mapped into it by prefix. land
 * renames the hidden folder to its final name, or, when that fails, moves its content over entry
 * by entry and removes the rest. discard just deletes it. m_existing remembers the last folder
 * found to exist, so repeated calls for it skip the stat.
 */
#include "objects/files/folder_stage.h"

#include "platform/cp1252.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/stat.h>

namespace ravelin {

namespace {

namespace fs = std::filesystem;

// Blocked stands for a non-folder at the name and for any stat failure other than ENOENT; either
// stops a stage from being made.
enum class FolderState { Exists, Missing, Blocked };

FolderState stateOf(std::string_view folder) {
    struct stat info {};
    if (stat(pathFromCp1252(folder).c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? FolderState::Exists : FolderState::Blocked;
    }
    return errno == ENOENT ? FolderState::Missing : FolderState::Blocked;
}

// Only plain chains map one to one into a stage: "." and ".." would lead out of it, and the
// copy action's other helpers take "\" for a separator too.
bool takesStage(std::string_view folder) {
    // "\" anywhere rejects the path. A trailing "/" or a doubled "//" yields an empty part below
    // and also rejects it: "/data/out" passes, "a/../b" and "out/" do not.
    if (folder.empty() || folder.find('\\') != std::string_view::npos) {
        return false;
    }
    if (folder.front() == '/') {
        folder.remove_prefix(1);
    }
    while (true) {
        const std::size_t slash = folder.find('/');
        const std::string_view part = folder.substr(0, slash);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        folder.remove_prefix(slash + 1);
    }
}

// The folder holding path: "." for a single relative name, "/" at the root.
std::string_view parentOf(std::string_view path) {
    // Examples: "a" gives ".", "/a" gives "/", "x/y/z" gives "x/y".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

// A hidden name no one else uses, like the temporary names of single files.
std::string stageName() {
    // The counter is process-wide and atomic, so two stages in one process never draw the same
    // number; the low 32 bits of the random seed tell processes apart. The longest name is 5 + 8 +
    // 1 + 16 + 4 = 34 characters plus the terminator, well inside the 48-byte buffer.
    static std::atomic<unsigned long long> counter{0};
    static const unsigned long long seed = std::random_device{}();
    char name[48];
    std::snprintf(name, sizeof name, ".~cpd%llx-%llx.tmp", seed & 0xFFFFFFFFULL,
                  counter.fetch_add(1, std::memory_order_relaxed));
    return name;
}

// A parent of "." yields the bare name, so relative paths stay relative; a parent of "/" is not
// given a second slash.
std::string besides(std::string_view parent, const std::string& name) {
    if (parent == ".") {
        return name;
    }
    std::string path(parent);
    if (path.back() != '/') {
        path += '/';
    }
    return path + name;
}

// Only the first failure is kept, so a later error cannot hide the one that started a failed
// merge.
struct Merge {
    std::uint64_t moved = 0;
    int error = 0;
    void fail(int code) {
        if (error == 0) {
            error = code;
        }
    }
};

// create_directory on a folder that already exists reports no error, so merging into a final
// folder that appeared meanwhile goes on. A file at that name does fail.
void mergeInto(const fs::path& from, const fs::path& to, Merge& merge) {
    std::error_code error;
    fs::create_directory(to, error);
    if (error) {
        merge.fail(error.value());
        return;
    }
    // A listing error ends the loop and is recorded after it; the entries already moved stay
    // moved.
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path target = to / it->path().filename();
        std::error_code kindError;
        // is_directory follows links, so the is_symlink test makes a link to a folder move as a
        // link instead of being entered.
        if (it->is_directory(kindError) && !it->is_symlink(kindError)) {
            mergeInto(it->path(), target, merge);
        } else if (std::rename(it->path().c_str(), target.c_str()) == 0) {
            ++merge.moved;
        } else {
            merge.fail(errno);
        }
    }
    if (error) {
        merge.fail(error.value());
    }
}

} // namespace

// The Landing result is dropped, so nothing reports how a stage landed here.
FolderStage::~FolderStage() {
    land();
}

// The character after the prefix must be "/" (or the end): with m_final "out/a", "out/a/b" is
// covered but "out/ab" is not.
bool FolderStage::covers(std::string_view folder) const {
    return isOpen() && folder.starts_with(m_final) &&
           (folder.size() == m_final.size() || folder[m_final.size()] == '/');
}

std::optional<std::string> FolderStage::placeFor(std::string_view folder, bool mayOpen) {
    if (covers(folder)) {
        // With m_final "out/a" and m_staged "out/.~cpd…tmp", folder "out/a/b" maps to
        // "out/.~cpd…tmp/b".
        return m_staged + std::string(folder.substr(m_final.size()));
    }
    // Only one stage is open at a time. A folder just found to exist is answered without another
    // stat.
    if (!mayOpen || isOpen() || folder == m_existing || !takesStage(folder)) {
        return std::nullopt;
    }
    const FolderState state = stateOf(folder);
    if (state != FolderState::Missing) {
        if (state == FolderState::Exists) {
            m_existing = folder;
        }
        return std::nullopt;
    }
    // Example: for "out/a/b" where "out" exists, the loop ends with top "out/a" and parent "out".
    // Reaching "." or "/" without finding an existing folder gives up.
    std::string_view top = folder;
    std::string_view parent = parentOf(top);
    while (true) {
        const FolderState above = stateOf(parent);
        if (above == FolderState::Exists) {
            break;
        }
        if (above == FolderState::Blocked || parent == "." || parent == "/") {
            return std::nullopt;
        }
        top = parent;
        parent = parentOf(top);
    }
    // A name clash (EEXIST) draws a fresh name, up to 8 times; any other mkdir error gives up at
    // once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string staged = besides(parent, stageName());
        if (mkdir(pathFromCp1252(staged).c_str(), 0777) == 0) {
            m_final = top;
            m_staged = std::move(staged);
            return m_staged + std::string(folder.substr(top.size()));
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

FolderStage::Landing FolderStage::land() {
    if (!isOpen()) {
        return {};
    }
    // The members are cleared before the rename or merge, so the stage counts as closed whatever
    // happens, and the destructor does not land it a second time.
    const fs::path staged = pathFromCp1252(m_staged);
    const fs::path final = pathFromCp1252(m_final);
    m_final.clear();
    m_staged.clear();
    // rename onto an existing final folder succeeds only when that folder is empty; otherwise the
    // content is merged.
    if (std::rename(staged.c_str(), final.c_str()) == 0) {
        return {};
    }
    Merge merge;
    mergeInto(staged, final, merge);
    std::error_code ignored;
    // Whatever could not be moved is deleted with the hidden folder; errors here are ignored.
    fs::remove_all(staged, ignored);
    return {false, merge.moved, merge.error};
}

void FolderStage::discard() {
    if (!isOpen()) {
        return;
    }
    std::error_code ignored;
    fs::remove_all(pathFromCp1252(m_staged), ignored);
    m_final.clear();
    m_staged.clear();
}

} // namespace ravelin
