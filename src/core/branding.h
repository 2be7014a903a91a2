#pragma once

// The branding file lets a reseller rename the product without rebuilding it: the program's own
// path with the extension ".oem", INI form, section "OEM". A missing file or key gives the default.

#include <filesystem>
#include <string>
#include <string_view>

namespace ravelin {

struct Branding {
    std::string windowTitle = "Varnholt";                             // "CcWindowTitle"
    std::string globalRegKey = "Software\\Tarnis Software\\Varnholt"; // "GlobalRegKey"
    std::string serviceName;                                          // "ServiceName"
    std::string serviceDisplayName;                                   // "ServiceDisplayName"

    // Reads the branding file that belongs to programPath (the program file itself, not its
    // folder). Never fails: what cannot be read keeps its default.
    static Branding load(const std::filesystem::path& programPath);
    // Parses branding text (INI form, Windows-1252).
    static Branding fromText(std::string_view text);

    // programPath with its extension replaced by ".oem".
    static std::filesystem::path filePath(const std::filesystem::path& programPath);
};

} // namespace ravelin
