#pragma once

// Replacing a file so that a crash or a full disk never leaves it half written: readers see either
// the old content or the new one.

#include "platform/file_descriptor.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace ravelin {

// The new content of a file, written piece by piece to a temporary file beside it and put in
// place by commit(). Saving through a symbolic link replaces the file it points to. A replaced
// file keeps its mode, owner and group; a new one gets rw-r--r--. The temporary file is renamed
// over the target, except where a rename would cut ties the file has: a file with several hard
// links, or one whose owner or group this process cannot give the new file, is rewritten in
// place once its space is reserved. A target that exists but is not a regular file (a folder, a
// pipe, a device) is refused with EINVAL before anything is written.
//
// The first failure is kept and ends the replacement; the target is then unchanged and no
// temporary file is left behind. The temporary file is named after this process, and one that a
// writer killed half way left behind is removed by the next replacement in the same folder. The
// destructor discards content that was never committed.
class FileReplacement {
public:
    explicit FileReplacement(const std::filesystem::path& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool ok() const { return !m_error; }
    // The first failure, an errno value of the generic category; empty while ok().
    const std::error_code& error() const { return m_error; }

    // Appends bytes to the new content; ignored once a step has failed.
    void write(std::string_view bytes);
    // Puts the new content in place; returns ok(). Call once.
    bool commit();

private:
    void flush();
    void fail(int errnoValue);
    bool giveOwnerAndMode();
    bool renameIntoPlace();
    bool rewriteInPlace();
    void discard();

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    FileDescriptor m_file;
    std::string m_buffer;
    std::error_code m_error;
    bool m_exists = false;
    bool m_inPlace = false;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    mode_t m_mode = 0644;
};

// Replaces target's content with bytes in one step, as FileReplacement does. The folder must
// exist. Returns false with error set when any step fails.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           std::error_code& error);

} // namespace ravelin
