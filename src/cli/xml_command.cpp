/*
 * Implements the "xml" subcommand. It parses one file with XmlCtlDocument, optionally saves it
 * again to the --resave path, and reports the result on standard output. The exit status is 0 for
 * success, 1 when parsing or saving fails, and 2 for wrong arguments.
 */
#include "cli/cli_arguments.h"
#include "cli/cli_environment.h"
#include "xml/xml_document.h"

#include <ostream>
#include <string>

namespace ravelin {

namespace {

constexpr std::string_view kUsage =
    "usage: ravelin-cli xml FILE [--resave OUT]\n"
    "\n"
    "Parses FILE with the XML dialect of job and administration files. Prints 'ok' when it\n"
    "parses (and writes it to OUT when asked), otherwise the message key, line and column of\n"
    "the first error, for example 'XmlCtlQuoteExpected 3 17'. Exit status 0 or 1.\n";

} // namespace

int xmlCommand(CliEnvironment& env, CliArguments args) {
    if (wantsHelp(args)) {
        env.out() << kUsage;
        return 0;
    }
    const ArgumentReader reader(args, {"--resave"});
    // A reader error and a count other than one positional FILE both print the usage to the error
    // stream and give status 2. That keeps usage mistakes apart from files that fail to parse.
    if (!reader.ok() || reader.positional().size() != 1) {
        env.err() << "ravelin-cli xml: " << (reader.ok() ? "expects one FILE" : reader.error())
                  << "\n\n"
                  << kUsage;
        return 2;
    }
    XmlCtlDocument doc;
    const XmlResult result = doc.LoadFile(std::string(reader.positional().front()));
    if (!result.ok()) {
        env.out() << xmlStatusKey(result.status) << ' ' << result.line << ' ' << result.column
                  << '\n';
        return 1;
    }
    if (const auto out = reader.value("--resave")) {
        // A save failure is reported as its status key with "0 0", in the same three-field form as
        // a parse error.
        if (const int status = doc.SaveFile(std::string(*out)); status != xmlstatus::kOk) {
            env.out() << xmlStatusKey(status) << " 0 0\n";
            return 1;
        }
    }
    env.out() << "ok\n";
    return 0;
}

} // namespace ravelin
