#pragma once

// How a worker's progress reads for people, the same in every place that shows it.

#include "core/user_interface.h"

#include <string>

namespace ravelin {

class Catalogue;

// "<object>: 12 of 300 files, 5 of 100 MB" (the bytes only while a large file is under way), or
// "<object>: 40 files found" while files are still being collected; in the catalogue's language,
// Windows-1252.
std::string workProgressText(const Catalogue& catalogue, const WorkProgress& report);

} // namespace ravelin
