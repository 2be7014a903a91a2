#pragma once

// A destination folder that does not exist yet is filled under a hidden name beside its final
// place and renamed into place once its content is complete. That costs one rename per folder
// instead of one per file, and still nothing half-written ever stands under a final name: the
// files inside are only reachable by their final names once the folder has arrived, and a file
// that fails inside it leaves nothing behind (see CopyTarget::FinalName). A process that dies
// leaves the hidden folder as it would leave a temporary file; a later run copies anew.
//
// Paths are Windows-1252 with "/" separators, as the copy action builds them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

class FolderStage {
public:
    FolderStage() = default;
    // Lands a stage still open, without a report (a body left by an exception).
    ~FolderStage();
    FolderStage(const FolderStage&) = delete;
    FolderStage& operator=(const FolderStage&) = delete;

    bool isOpen() const { return !m_final.empty(); }
    // The folder the open stage will become (empty when none is open).
    const std::string& finalFolder() const { return m_final; }
    // Whether folder lies in the open stage (it or one of its subfolders).
    bool covers(std::string_view folder) const;

    // Where the files of folder go: its place in the open stage when that covers it. Otherwise,
    // when mayOpen is set, no stage is open and folder is missing, a stage is made for the
    // topmost missing folder of its chain and folder's place in it is returned (the folders in
    // between are not made). nullopt when the files go to folder itself: it exists, its path
    // takes no stage (".", ".." or empty parts, "\" separators), the chain is blocked, or the
    // stage could not be made, in which case the caller's own attempt reports why.
    std::optional<std::string> placeFor(std::string_view folder, bool mayOpen);

    struct Landing {
        bool whole = true;            // renamed in one go; otherwise merged file by file
        std::uint64_t filesMoved = 0; // when merged: the files that reached the final folder
        int error = 0;                // the first failure of a merge
    };
    // Renames the open stage to its final name and closes it. When that fails (the folder
    // appeared meanwhile, say) the files are moved over one by one, folders made as needed;
    // whatever still cannot be moved is removed, so that no hidden copy lingers and the next
    // run copies it again. Without an open stage: a whole landing.
    Landing land();
    // Removes the open stage with whatever it holds and closes it: for a stage that received
    // nothing, which should not appear as an empty folder.
    void discard();

private:
    std::string m_final;  // the topmost missing folder
    std::string m_staged; // its hidden stand-in beside it
    std::string
        m_existing; // the last folder found to exist, so a run of files in it costs one stat
};

} // namespace ravelin
