#pragma once

namespace ravelin {

// The command-line tool: parses the arguments, runs the subcommand and returns the exit status.
int runCli(int argc, char** argv);

} // namespace ravelin
