#pragma once

// Reads a whole file (at most 256 MiB), its first or last line, or a range of lines into result
// variables. Only regular files are read: a pipe or device is refused rather than waited on. The
// range is handed on one line per Status call, so that the following objects run once per line.

#include "core/object_families.h"
#include "core/varlist.h"
#include "core/with_settings.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ravelin {

namespace read_file_mode {
inline constexpr int kEntire = 1;
inline constexpr int kFirstLine = 2;
inline constexpr int kLastLine = 3;
inline constexpr int kLineRange = 4;
} // namespace read_file_mode

// Bits of the line clean-up. Both bits of one side remove every code 0 to 32 on that side.
namespace line_cleanup {
inline constexpr unsigned kLeadingBlanks = 1;
inline constexpr unsigned kLeadingControls = 2; // codes 0 to 31
inline constexpr unsigned kTrailingBlanks = 4;
inline constexpr unsigned kTrailingControls = 8; // codes 0 to 31
} // namespace line_cleanup

// The stored form of the clean-up bits: "0x" and hexadecimal digits ("0xF"). Reading skips
// characters below "!", takes an optional "0x" or "0X" and then hexadecimal digits up to the
// first other character.
std::string formatLineCleanup(unsigned options);
unsigned parseLineCleanup(std::string_view text);
// line with the clean-up of options applied.
std::string_view cleanLine(std::string_view line, unsigned options);

struct ReadFileSettings {
    int mode = read_file_mode::kEntire;
    std::string file{}; // may hold variable references
    int lineFrom = 1;
    int lineTo = 1;
    unsigned options = line_cleanup::kTrailingBlanks | line_cleanup::kTrailingControls;
    friend bool operator==(const ReadFileSettings&, const ReadFileSettings&) = default;
};

class ACTION_READ_FILE final : public WithSettings<ACTION, ReadFileSettings> {
public:
    enum PropertyId {
        kPropFile = 550,
        kPropLineFrom = 551,
        kPropLineTo = 552,
        kPropMode = 553,
        kPropOptions = 554,
    };

    using WithSettings::WithSettings;
    ~ACTION_READ_FILE() override;

    PropertyTable ownProperties() const override;

    // Forgets the store and any open file.
    int PrepareRun() override;
    // Does modes 1 to 3 completely; in mode 4 skips to the first line of the range and keeps
    // the file open. Failures leave return code Error and a level-3 line.
    void Start(VARLIST& variables) override;
    // Modes 1 to 3 and failures: finished. Mode 4: one line delivered (4, return code Ok) per
    // call while the range and the file last, then finished with OutOfData.
    int Status() override;
    // Closes a file left open by the range mode.
    void EndRun() override;
    std::string ResultVariables() const override;
    std::vector<InfoRow> FillInfoList(const Catalogue& catalogue) const override;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

    void readEntire(VARLIST& store, FilePointer file, const std::string& path);
    void readFirstLine(VARLIST& store, FilePointer file);
    void readLastLine(VARLIST& store, FilePointer file, const std::string& path);
    void startRange(VARLIST& store, FilePointer file);
    void storeLine(VARLIST& store, std::string_view line);
    void fail(VARLIST& store, std::string_view key, const std::vector<std::string>& params);

    // A range delivers the same results line after line: their names are made once per start
    // and written through slots.
    struct LineResults {
        explicit LineResults(std::string_view qualifier);
        VariableSlot size;
        VariableSlot content;
        VariableSlot number;
    };

    int m_status = kStatusFinished;
    FilePointer m_file;
    std::int32_t m_lineNr = 0;
    std::optional<LineResults> m_lineResults;
};

} // namespace ravelin
