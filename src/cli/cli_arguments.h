#pragma once

// A small reader for the subcommands' arguments: positional words and "--name value" options.

#include "cli/cli_commands.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

class ArgumentReader {
public:
    // valueOptions are the options that take a value ("--params"); flagOptions those that don't.
    ArgumentReader(CliArguments args, std::vector<std::string_view> valueOptions,
                   std::vector<std::string_view> flagOptions = {});

    bool ok() const { return m_error.empty(); }
    // Why the arguments could not be read ("unknown option --x", "--params needs a value").
    const std::string& error() const { return m_error; }
    const std::vector<std::string_view>& positional() const { return m_positional; }
    std::optional<std::string_view> value(std::string_view option) const;
    bool flag(std::string_view option) const;

private:
    std::vector<std::string_view> m_positional;
    std::vector<std::pair<std::string_view, std::string_view>> m_values;
    std::vector<std::string_view> m_flags;
    std::string m_error;
};

} // namespace ravelin
