#pragma once

// The program's resource strings: captions of list columns, selection-box entries, file-type
// filters, dialog titles and the default names of object kinds, each known by its number. There
// is one table per language ("strings-%03d.txt", INI form, Windows-1252, section "QUILLON", the
// number as key). German is the original wording and stands in for whatever another language's
// table lacks, so that a missing translation still shows a readable text.

#include "platform/ini_file.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace ravelin {

inline constexpr int kLanguageGerman = 49;
inline constexpr int kLanguageEnglish = 44;

class ResourceStrings {
public:
    // No tables: every lookup yields its number (or the caller's fallback).
    ResourceStrings() = default;

    // Reads the German table and, for any other language, that language's table too, each from
    // programDir or the folder "common" beside it (see readLanguageFile). Language code 0, the
    // value of a fresh installation, means German. A missing or unreadable table is not an error:
    // its lookups fall back as text() describes.
    static ResourceStrings load(const std::filesystem::path& programDir, int languageCode);
    // Tables from file texts: germanText, and chosenText as the table of languageCode (ignored
    // for German, whose table is germanText).
    static ResourceStrings fromText(std::string_view germanText, int languageCode = kLanguageGerman,
                                    std::string_view chosenText = {});

    // The table's file name for a language code, for example "strings-044.txt" (0 gives the
    // German one).
    static std::string fileName(int languageCode);

    // The text of id in the chosen language, escapes decoded ("\t" and the like, as in the
    // message catalogue); the German text when the chosen table lacks id; the number in decimal
    // when neither table has it.
    std::string text(int id) const;
    // As text(id), but fallback (already plain text) instead of the number when neither table
    // has id: for callers that keep the German wording beside the number as data.
    std::string text(int id, std::string_view fallback) const;

    // Whether the chosen language's own table holds id, German not counted for other languages.
    bool hasOwn(int id) const;
    // The language whose table is the chosen one: kLanguageGerman for codes 0 and 49.
    int languageCode() const { return m_languageCode; }

private:
    // The tables are parsed when the first string is asked for: a run from the command line
    // seldom needs one, and every start would pay for them. Copies share the tables.
    struct Tables {
        std::string germanText;
        std::string chosenText; // unused for German
        bool chosenIsGerman = true;
        std::once_flag parsed;
        IniFile german;
        IniFile chosen;
    };

    ResourceStrings(std::string germanText, std::string chosenText, int languageCode);
    // The chosen language's table, then the German one; parsed on the first call.
    std::pair<const IniFile*, const IniFile*> tables() const;

    std::shared_ptr<Tables> m_tables;
    int m_languageCode = kLanguageGerman;
};

} // namespace ravelin
