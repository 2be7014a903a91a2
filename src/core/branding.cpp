#include "core/branding.h"

#include "platform/ini_file.h"

#include <fstream>
#include <iterator>

namespace ravelin {

std::filesystem::path Branding::filePath(const std::filesystem::path& programPath) {
    return std::filesystem::path(programPath).replace_extension(".oem");
}

Branding Branding::fromText(std::string_view text) {
    const IniFile ini = IniFile::parse(text);
    Branding branding;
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
    std::ifstream in(filePath(programPath), std::ios::binary);
    if (!in) {
        return Branding{};
    }
    return fromText(
        std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

} // namespace ravelin
