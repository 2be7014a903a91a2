#pragma once

// The one place where the core's Windows-1252 texts meet Qt's strings.

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace ravelin {

class Catalogue;

QString toQString(std::string_view cp1252);
// Characters Windows-1252 cannot hold become '?'.
std::string fromQString(const QString& text);
// Whether every character of text has a Windows-1252 byte, so that fromQString keeps it whole.
bool fitsCp1252(const QString& text);
// A file-system path chosen in a dialog, and the text a dialog shows for one.
std::filesystem::path pathFromQString(const QString& text);
QString pathToQString(const std::filesystem::path& path);
// The resource string id in the catalogue's language; fallback (German, plain text) when no
// table has it.
QString resourceText(const Catalogue& catalogue, int id, std::string_view fallback = {});
// A file dialog's filter from a resource filter text "caption|pattern|caption|pattern|": the
// captions, which name their patterns in brackets, one per line of the dialog's list.
QString dialogFilter(const QString& resource);

} // namespace ravelin
