/*
 * Sorts each argument into positional words, value options and flags in one left-to-right pass and
 * stops at the first error; the accessors only look up what the constructor stored.
 */
#include "cli/cli_arguments.h"

#include <algorithm>
#include <string>

namespace ravelin {

ArgumentReader::ArgumentReader(CliArguments args, std::vector<std::string_view> valueOptions,
                               std::vector<std::string_view> flagOptions) {
    const auto contains = [](const std::vector<std::string_view>& list, std::string_view item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Anything that does not start with "--" is positional, including "-h" and a lone "-"; a
        // bare "--" is reported as an unknown option.
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            m_positional.push_back(arg);
        } else if (contains(valueOptions, arg)) {
            if (i + 1 >= args.size()) {
                m_error = std::string(arg) + " needs a value";
                return;
            }
            // The next word becomes the value even when it starts with "--".
            m_values.emplace_back(arg, args[++i]);
        } else if (contains(flagOptions, arg)) {
            m_flags.push_back(arg);
        } else {
            m_error = "unknown option " + std::string(arg);
            return;
        }
    }
}

std::optional<std::string_view> ArgumentReader::value(std::string_view option) const {
    // When an option is repeated, its first value is returned.
    for (const auto& [name, value] : m_values) {
        if (name == option) {
            return value;
        }
    }
    return std::nullopt;
}

bool ArgumentReader::flag(std::string_view option) const {
    return std::find(m_flags.begin(), m_flags.end(), option) != m_flags.end();
}

} // namespace ravelin
