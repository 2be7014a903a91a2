#pragma once

// What every subcommand of the command-line tool needs: the catalogue in the user's language,
// the branding values and a way to talk to the user on the terminal.

#include "cli/terminal_user_interface.h"
#include "core/branding.h"
#include "core/catalogue.h"

#include <filesystem>
#include <iosfwd>

namespace ravelin {

class CliEnvironment {
public:
    // Reads the branding file beside the program, the chosen language (or the locale's) and the
    // catalogue of that language. Nothing here fails: missing files give the defaults.
    CliEnvironment(std::ostream& out, std::ostream& err);

    const Catalogue& catalogue() const { return m_catalogue; }
    const Branding& branding() const { return m_branding; }
    TerminalUserInterface& ui() { return m_ui; }
    std::ostream& out() { return m_out; }
    std::ostream& err() { return m_err; }

    // The folder of the running program (where the catalogues are installed).
    static std::filesystem::path programPath();

private:
    std::ostream& m_out;
    std::ostream& m_err;
    Branding m_branding;
    Catalogue m_catalogue;
    TerminalUserInterface m_ui;
};

} // namespace ravelin
