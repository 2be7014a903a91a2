#pragma once

// The service's status reply read back: one ServedJobStatus per line (see service_control.h),
// for the command line and for windows that show served jobs.

#include <string>
#include <string_view>

namespace ravelin {

struct ServedJobStatus {
    std::string name;
    std::string state; // "waiting", "running", "failed"
    // Local times as "YYYY-MM-DD HH:MM:SS"; empty for none.
    std::string lastStart;
    std::string lastEnd;
    std::string outcome;     // empty before the first run and while one is under way
    std::string returnCodes; // "Ok,Error"
    std::string nextFiring;
    std::string file;
    std::string problem; // why the job is not served
};

// One status line; fields it lacks are empty, as are those given as "-".
ServedJobStatus parseStatusLine(std::string_view line);

} // namespace ravelin
