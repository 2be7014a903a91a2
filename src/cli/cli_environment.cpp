/*
 * Builds the environment the subcommands share. Members are initialised in declaration order, so
 * the branding is read before the catalogue that needs its settings key.
 */
#include "cli/cli_environment.h"

#include "core/language_choice.h"
#include "platform/settings_store.h"

#include <system_error>

namespace ravelin {

namespace {

Catalogue loadCatalogue(const Branding& branding) {
    const SettingsStore settings = SettingsStore::open(branding.globalRegKey);
    return Catalogue::load(CliEnvironment::programPath().parent_path(), startLanguage(settings));
}

} // namespace

CliEnvironment::CliEnvironment(std::ostream& out, std::ostream& err)
    : m_out(out), m_err(err), m_branding(Branding::load(programPath())),
      m_catalogue(loadCatalogue(m_branding)), m_ui(m_catalogue, err) {}

std::filesystem::path CliEnvironment::programPath() {
    std::error_code error;
    // Returns the executable's own path, not its folder. On failure it returns the bare name,
    // whose parent_path is empty.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("ravelin-cli") : path;
}

} // namespace ravelin
