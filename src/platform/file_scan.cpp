/*
 * Walks one folder with a directory iterator and matches each regular file's decoded name against
 * the pattern. It collects the file's original bytes and sorts them, so the result is independent
 * of directory order.
 */
#include "platform/file_scan.h"

#include "platform/disk_name.h"
#include "platform/file_names.h"

#include <algorithm>

namespace ravelin {

std::vector<std::string> scanFiles(const std::filesystem::path& folder, std::string_view pattern,
                                   std::error_code& error, bool caseSensitive) {
    std::vector<std::string> names;
    std::filesystem::directory_iterator it(folder, error);
    // The loop ends as soon as opening or advancing the iterator sets error; a partial listing is
    // then thrown away below.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) {
            continue; // a dangling link or a file that vanished is simply not listed
        }
        DiskName name(it->path().filename().native());
        if (wildcardMatch(name.matched(), pattern, caseSensitive)) {
            names.push_back(name.native());
        }
    }
    if (error) {
        return {};
    }
    // Sorting compares bytes, so the order follows the native names, not the shown ones.
    std::ranges::sort(names);
    return names;
}

} // namespace ravelin
