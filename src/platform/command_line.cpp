#include "platform/command_line.h"

namespace ravelin {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::optional<std::vector<std::string>> splitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false; // an empty pair of quotes is an argument too
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hasNext = i + 1 < text.size();
        if (quote == '\'') {
            if (c == '\'') {
                quote = 0;
            } else {
                current += c;
            }
        } else if (quote == '"') {
            if (c == '"') {
                quote = 0;
            } else if (c == '\\' && hasNext && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                current += text[++i];
            } else {
                current += c;
            }
        } else if (isBlank(c)) {
            if (inArgument) {
                // The moved-from string is cleared so the next argument starts from a known empty
                // state.
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
        } else {
            inArgument = true;
            if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '\\' && hasNext) {
                current += text[++i];
            } else {
                current += c;
            }
        }
    }
    // A quote left open makes the whole text invalid, not just its last argument.
    if (quote != 0) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

} // namespace ravelin
