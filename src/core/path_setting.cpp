/*
 * Expands a path setting and classifies the result as usable, too long or naming an unknown
 * variable. For each refusal it gives the log key and parameters.
 */
#include "core/path_setting.h"

#include "core/expansion.h"
#include "core/varlist.h"

#include <algorithm>

namespace ravelin {

std::string_view ExpandedPath::refusalKey() const {
    switch (refusal) {
    case PathRefusal::TooLong:
        return "PathTooLong";
    case PathRefusal::UnknownReference:
        return "UnknownReference";
    case PathRefusal::None:
        break;
    }
    return {};
}

std::vector<std::string> ExpandedPath::refusalParams() const {
    if (refusal == PathRefusal::UnknownReference) {
        return {reference};
    }
    // For a too-long path the parameters are the cut path followed by "...", then the limit: the
    // first 511 characters plus "...", and "511".
    return {path + "...", std::to_string(kMaxPathSetting)};
}

ExpandedPath expandPathSetting(std::string_view setting, const VARLIST& variables) {
    // One character more than the field keeps tells a path that is too long.
    Expansion expansion =
        expandText(setting, variables, kMaxPathSetting + 1, MissingVariables::Stop);
    ExpandedPath expanded;
    expanded.path = std::move(expansion.text);
    // A reference to a missing variable is reported even when the text is also too long.
    if (!expansion.missing.empty()) {
        expanded.refusal = PathRefusal::UnknownReference;
        expanded.reference = std::move(expansion.missing);
    } else if (expansion.cut || expanded.path.size() > kMaxPathSetting) {
        expanded.path.resize(std::min(expanded.path.size(), kMaxPathSetting));
        expanded.refusal = PathRefusal::TooLong;
    }
    return expanded;
}

} // namespace ravelin
