#include "objects/files/file_action_support.h"

#include "core/catalogue.h"
#include "core/property_table.h"
#include "core/time_units.h"
#include "core/varlist.h"
#include "objects/files/wildcard.h"

#include <algorithm>
#include <limits>

namespace ravelin {

std::optional<std::string> ageFilterProperty(const AgeFilter& filter, int id) {
    switch (id) {
    case file_property::kYoungerThanDelta:
        return flagText(filter.youngerThanDelta);
    case file_property::kOlderThanDelta:
        return flagText(filter.olderThanDelta);
    case file_property::kDeltaTime:
        return std::to_string(filter.deltaTime);
    case file_property::kDeltaUnit:
        return std::string(timeUnitKeyword(filter.deltaUnit));
    default:
        return std::nullopt;
    }
}

bool setAgeFilterProperty(AgeFilter& filter, int id, std::string_view value) {
    switch (id) {
    case file_property::kYoungerThanDelta:
        filter.youngerThanDelta = flagValue(value);
        return true;
    case file_property::kOlderThanDelta:
        filter.olderThanDelta = flagValue(value);
        return true;
    case file_property::kDeltaTime:
        filter.deltaTime = parseDecimal(value);
        return true;
    case file_property::kDeltaUnit:
        filter.deltaUnit = timeUnitFromKeyword(value);
        return true;
    default:
        return false;
    }
}

std::string flagText(bool flag) {
    return flag ? "1" : "0";
}

bool flagValue(std::string_view value) {
    return parseDecimal(value) != 0;
}

std::string patternsInfo(std::string_view list, std::string_view blankKey,
                         const Catalogue& catalogue) {
    if (isBlankList(list)) {
        return catalogue.text("INFO", blankKey);
    }
    while (!list.empty() && static_cast<unsigned char>(list.back()) < ' ') {
        list.remove_suffix(1);
    }
    std::string text;
    for (const char c : list) {
        if (c == '\n') {
            text += ", ";
        } else if (c != '\r') {
            text += c;
        }
    }
    return text;
}

std::string subDirsInfo(bool subDirs, const Catalogue& catalogue) {
    return catalogue.text("INFO", subDirs ? "SubDirInclude" : "SubDirExclude");
}

std::string infoPrompt(std::string_view key, const Catalogue& catalogue) {
    return catalogue.text("INFOPROMPT", key);
}

std::vector<std::string_view> listLines(std::string_view list) {
    std::vector<std::string_view> lines;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        lines.push_back(list.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        list.remove_prefix(end + 1);
    }
    return lines;
}

std::string folderPath(std::string_view setting, const VARLIST& variables) {
    std::string path = variables.expand(setting);
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::int32_t resultInteger(std::uint64_t value) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::min(value, kMax));
}

} // namespace ravelin
