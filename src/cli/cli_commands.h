#pragma once

// The subcommands of ravelin-cli. Each takes the arguments after its name and returns the exit
// status; "--help" anywhere prints its usage.

#include <span>
#include <string_view>

namespace ravelin {

class CliEnvironment;

using CliArguments = std::span<const std::string_view>;

int xmlCommand(CliEnvironment& env, CliArguments args);
int resaveCommand(CliEnvironment& env, CliArguments args);
int infoCommand(CliEnvironment& env, CliArguments args);
int expandCommand(CliEnvironment& env, CliArguments args);
int runCommand(CliEnvironment& env, CliArguments args);
int scheduleCommand(CliEnvironment& env, CliArguments args);
int serveCommand(CliEnvironment& env, CliArguments args);
int historyCommand(CliEnvironment& env, CliArguments args);
int serviceCommand(CliEnvironment& env, CliArguments args);

// True when args ask for help.
bool wantsHelp(CliArguments args);

} // namespace ravelin
