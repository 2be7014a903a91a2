#pragma once

// Runs the built ravelin-cli binary for end-to-end tests and collects what it printed.

#include <string>
#include <utility>
#include <vector>

namespace ravelin {

struct CliOutcome {
    int exitStatus = -1; // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs ravelin-cli from the build's bin folder with args. extraEnvironment entries ("NAME=value")
// are added to this process's environment; standard input is /dev/null. The user and machine
// settings folders point to an empty folder so the host's settings never leak in.
CliOutcome runCliBinary(const std::vector<std::string>& args,
                        const std::vector<std::string>& extraEnvironment = {});
// The same with a pseudo-terminal as standard input, as when a person runs it; input is typed
// into it at once (the program reads it when it asks).
CliOutcome runCliOnTerminal(const std::vector<std::string>& args, const std::string& input);

} // namespace ravelin
