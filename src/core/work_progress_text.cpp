/*
 * Builds a worker's one-line progress text: the object's name, then the files found while
 * collecting, else files done of found plus megabytes when a byte total is known.
 */
#include "core/work_progress_text.h"

#include "core/catalogue.h"

namespace ravelin {

std::string workProgressText(const Catalogue& catalogue, const WorkProgress& report) {
    const WorkCount& count = report.count;
    std::string text = report.objectName + ": ";
    // While files are collected there is no done count yet, so the text ends here.
    if (count.collecting) {
        return text + catalogue.message("ProgressCollecting", {std::to_string(count.filesFound)});
    }
    text += catalogue.message("ProgressFiles",
                              {std::to_string(count.filesDone), std::to_string(count.filesFound)});
    if (count.bytesTotal > 0) {
        // Integer division truncates, so 5,500,000 bytes shows as 5.
        constexpr std::uint64_t kMegabyte = 1024 * 1024;
        text += ", " +
                catalogue.message("ProgressBytes", {std::to_string(count.bytesDone / kMegabyte),
                                                    std::to_string(count.bytesTotal / kMegabyte)});
    }
    return text;
}

} // namespace ravelin
