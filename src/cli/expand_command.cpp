/*
 * Expands the variable references in one text. It builds the global variables from the clock, the
 * identity and the environment, optionally loads Par variables from a folder's parameter file, and
 * expands the text through the resulting store.
 */
#include "cli/cli_arguments.h"
#include "cli/cli_environment.h"
#include "core/global_variables.h"
#include "core/parameter_file.h"
#include "platform/cp1252.h"

#include <ostream>

namespace ravelin {

namespace {

constexpr std::string_view kUsage =
    "usage: ravelin-cli expand [--params DIR] TEXT\n"
    "\n"
    "Prints TEXT with its variable references ({Sys.Date.YYYYMMDD}, {Env.HOME}, {Par.name})\n"
    "expanded. --params DIR reads the Par variables from DIR/parameters.xml.\n";

} // namespace

int expandCommand(CliEnvironment& env, CliArguments args) {
    if (wantsHelp(args)) {
        env.out() << kUsage;
        return 0;
    }
    const ArgumentReader reader(args, {"--params"});
    // Exactly one positional TEXT is required; a reader error is reported before a wrong count.
    if (!reader.ok() || reader.positional().size() != 1) {
        env.err() << "ravelin-cli expand: " << (reader.ok() ? "expects one TEXT" : reader.error())
                  << "\n\n"
                  << kUsage;
        return 2;
    }
    const SystemClock clock;
    const SystemIdentity identity{localComputerName(), RAVELIN_VERSION, env.branding().serviceName,
                                  env.branding().serviceDisplayName};
    GlobalVariables globals(clock, identity, processEnvironment());
    if (const auto folder = reader.value("--params")) {
        // A parameter file that fails to load is shown through the terminal interface and gives
        // status 1.
        if (!showFailure(loadParameterFile(globals, std::filesystem::path(*folder)), env.ui())) {
            return 1;
        }
    }
    const VARLIST store = globals.makeStore();
    // Expansion works on cp1252 text, so the UTF-8 argument is converted in and the result is
    // converted back.
    env.out() << cp1252ToUtf8(store.expand(utf8ToCp1252(reader.positional().front()))) << '\n';
    return 0;
}

} // namespace ravelin
