/*
 * Reads branding from an INI file beside the program. load builds the ".oem" path and reads it,
 * and fromText copies each OEM key that is present over the defaults in Branding.
 */
#include "core/branding.h"

#include "platform/ini_file.h"
#include "platform/regular_file.h"

namespace ravelin {

std::filesystem::path Branding::filePath(const std::filesystem::path& programPath) {
    return std::filesystem::path(programPath).replace_extension(".oem");
}

Branding Branding::fromText(std::string_view text) {
    const IniFile ini = IniFile::parse(text);
    Branding branding;
    // A missing key leaves the default. A key that is present but empty replaces the default with
    // an empty string.
    const auto read = [&](std::string_view key, std::string& target) {
        if (const auto value = ini.value("OEM", key)) {
            target = *value;
        }
    };
    read("CcWindowTitle", branding.windowTitle);
    read("GlobalRegKey", branding.globalRegKey);
    read("ServiceName", branding.serviceName);
    read("ServiceDisplayName", branding.serviceDisplayName);
    return branding;
}

Branding Branding::load(const std::filesystem::path& programPath) {
    const std::optional<std::string> text = readRegularFile(filePath(programPath).native());
    // A missing or unreadable file gives all defaults.
    return text ? fromText(*text) : Branding{};
}

} // namespace ravelin
