#pragma once

// Object names are the only key a job file gives its objects: links name their ends, and a job
// never holds two objects whose names compare equal. Names compare trimmed of blanks and
// case-insensitively over Windows-1252 letters; these helpers let large jobs look them up by hash
// instead of comparing against every object.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace ravelin {

class OBJECT;
class TASKPOOL;

// The lower-case form of a Windows-1252 letter (ASCII and the accented Latin letters); any other
// byte as it is.
unsigned char foldCp1252(unsigned char c);

// The form of a name that two names share exactly when they compare equal as object names.
std::string objectNameKey(std::string_view name);

// Splits "Job12" into "Job" and 13, the first number to try when the name is taken; a name without
// trailing digits gives 2. The base loses trailing blanks.
std::pair<std::string, long long> nameBaseAndNumber(std::string_view name);

// Chooses names that clash with none of a job's objects nor with any name chosen before. A taken
// name becomes its base, a space and the first free number counting up from nameBaseAndNumber,
// with the base cut so that the whole fits the name width.
class UniqueNames {
public:
    // Takes the names of all of job's objects except skip (may be null).
    UniqueNames(const TASKPOOL& job, const OBJECT* skip);

    // The name to give an object named name; from now on it counts as taken.
    std::string claim(std::string_view name);

private:
    // Numbers first to last are known to be taken for a base, so a later search for the same base
    // starting among them continues after last: naming many copies of one object stays linear.
    // Empty while last < first.
    struct TakenRun {
        long long first = 1;
        long long last = 0;
    };

    std::unordered_set<std::string> m_taken;
    std::unordered_map<std::string, TakenRun> m_runs; // by the base exactly as written
};

} // namespace ravelin
