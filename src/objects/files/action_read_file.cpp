/*
 * Reads a file into result variables in one of four modes. Start expands and checks the path and
 * mode, then opens only a regular file, bounded in size for the whole-file mode. It wraps the
 * descriptor in a FILE and hands it to one mode routine; modes 1 to 3 finish inside Start. Range
 * mode keeps the FILE in m_file, the next line number in m_lineNr and m_status at running. Each
 * Status call then delivers one line through the m_lineResults slots until the range or the file
 * ends. PrepareRun, Start and EndRun each reset the file and the status.
 */
#include "objects/files/action_read_file.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/path_setting.h"
#include "core/result_writer.h"
#include "core/varlist.h"
#include "platform/cp1252.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <new>
#include <stdio.h>
#include <sys/stat.h>
#include <system_error>

namespace ravelin {

namespace {

using namespace read_file_mode;
using namespace line_cleanup;
using S = ReadFileSettings;
using enum ACTION_READ_FILE::PropertyId;
using enum PropertyStorage;

// Longest piece one read takes: longer lines arrive in several pieces.
constexpr std::size_t kMaxLine = 9999;
// Largest file read whole: its content is held in memory, in the variable and in every copy of
// the store along the links.
constexpr std::uint64_t kMaxEntireRead = std::uint64_t{256} << 20;

// Keyword spellings of the Mode attribute; the values are the read_file_mode constants.
constexpr KeywordCode kModes[] = {
    {"entire", kEntire},
    {"firstline", kFirstLine},
    {"lastline", kLastLine},
    {"linerange", kLineRange},
};

// Mode is stored as an attribute and the rest as child elements; Options go through the
// hexadecimal text form below.
constexpr auto kReadFileTable = settingsTable<S>({
    {"File", kPropFile, ChildElement, codec::text<&S::file>()},
    {"LineFrom", kPropLineFrom, ChildElement, codec::integer<&S::lineFrom>()},
    {"LineTo", kPropLineTo, ChildElement, codec::integer<&S::lineTo>()},
    {"Mode", kPropMode, Attribute, codec::keyword<&S::mode>(kModes)},
    {"Options", kPropOptions, ChildElement,
     codec::custom<formatLineCleanup, parseLineCleanup, &S::options>()},
});
static_assert(isSortedByName(kReadFileTable));

// The next line up to and including its line feed, at most kMaxLine characters; false at the
// end of the file.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    // Reading stops at kMaxLine characters, at end of file, or just after a feed. A line of 10000
    // characters plus feed comes back as 9999 characters, then as the last character with its
    // feed. The result is false only when nothing was read, so a final line without a feed still
    // counts.
    while (line.size() < kMaxLine && (c = std::getc(file)) != EOF) {
        line += static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    return !line.empty();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool removedOnSide(unsigned char c, unsigned options, unsigned blankBit, unsigned controlBit) {
    const bool blanks = (options & blankBit) != 0;
    const bool controls = (options & controlBit) != 0;
    if (blanks && controls) {
        // With both bits, space and codes 0 to 32 go; with blanks only, just space goes; with
        // controls only, codes below 32 go. Example: trailing blanks alone leave a line ending in
        // space and feed untouched, because the feed at the end stops the trim.
        return c <= 32;
    }
    return (blanks && c == ' ') || (controls && c < 32);
}

std::int32_t clampedSize(std::size_t size) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(size, std::numeric_limits<std::int32_t>::max()));
}

std::string_view contentKey(int mode) {
    return mode == kEntire ? "FileContent" : "LineContent";
}

std::string_view actionInfoKey(int mode) {
    switch (mode) {
    case kEntire:
        return "ReadFileEntire";
    case kFirstLine:
        return "ReadFileFirstLine";
    case kLastLine:
        return "ReadFileLastLine";
    case kLineRange:
        return "ReadFileLineRange";
    default:
        return {};
    }
}

} // namespace

std::string formatLineCleanup(unsigned options) {
    char text[16];
    // Digits are uppercase after a lowercase prefix: 12 gives "0xC".
    std::snprintf(text, sizeof text, "0x%X", options);
    return text;
}

unsigned parseLineCleanup(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        // Characters below '!' are dropped anywhere, not just at the ends: " 0x 1F" reads as 0x1F,
        // which is 31.
        if (static_cast<unsigned char>(c) >= '!') {
            digits += c;
        }
    }
    std::string_view rest = digits;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        rest.remove_prefix(2);
    }
    unsigned value = 0;
    for (const char c : rest) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            break;
        }
        // Parsing stops at the first character that is not a hexadecimal digit ("0xG1" gives 0);
        // unsigned arithmetic wraps when there are too many digits.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

// The result is a view into line, so the caller's text must outlive it. Example with options 0xF:
// tab, space, "ab", space, CR, LF becomes "ab".
std::string_view cleanLine(std::string_view line, unsigned options) {
    while (!line.empty() && removedOnSide(static_cast<unsigned char>(line.front()), options,
                                          kLeadingBlanks, kLeadingControls)) {
        line.remove_prefix(1);
    }
    while (!line.empty() && removedOnSide(static_cast<unsigned char>(line.back()), options,
                                          kTrailingBlanks, kTrailingControls)) {
        line.remove_suffix(1);
    }
    return line;
}

ACTION_READ_FILE::~ACTION_READ_FILE() = default;

PropertyTable ACTION_READ_FILE::ownProperties() const {
    return kReadFileTable;
}

ACTION_READ_FILE::LineResults::LineResults(std::string_view qualifier)
    : size(resultName(qualifier, "LineSize")), content(resultName(qualifier, "LineContent")),
      number(resultName(qualifier, "LineNr")) {}

int ACTION_READ_FILE::PrepareRun() {
    // Any file still held from a previous range is closed here.
    m_file.reset();
    m_status = kStatusFinished;
    return WithSettings::PrepareRun();
}

void ACTION_READ_FILE::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    m_file.reset();
    m_status = kStatusFinished;
    m_lineResults.emplace(qualifier());
    const ExpandedPath expanded = expandPathSetting(settings().file, variables);
    const std::string& path = expanded.path;
    ResultWriter results(variables, {qualifier(), clearVars(), createVars()}, returncode::kNone);
    // FileName is written before any check, so failures still report the expanded path.
    results.setText("FileName", path);

    std::error_code error;
    if (!expanded.ok()) {
        return fail(variables, expanded.refusalKey(), expanded.refusalParams());
    }
    if (isBlankText(path)) {
        return fail(variables, "FileNameEmpty", {path});
    }
    // The error_code overload does not throw: an error while probing the path yields false and is
    // reported as a missing file.
    if (!std::filesystem::exists(pathFromCp1252(path), error)) {
        return fail(variables, "ErrnoFileExistsNot", {path});
    }
    // A mode outside 1 to 4 is refused before the file is opened.
    if (settings().mode < kEntire || settings().mode > kLineRange) {
        return fail(variables, "ReadFileBadMode", {});
    }
    // Opened without blocking, so a named pipe cannot hold up the engine's thread.
    OpenedFile opened = openRegularFile(pathFromCp1252(path).string(),
                                        settings().mode == kEntire ? kMaxEntireRead : kNoSizeBound);
    // TooLarge can only come from the entire mode, the only mode given a bound.
    switch (opened.refusal) {
    case OpenRefusal::None:
        break;
    case OpenRefusal::SystemError:
        return fail(variables, errnoKey(opened.error), {path});
    case OpenRefusal::NotRegularFile:
        return fail(variables, "NotAFile", {path});
    case OpenRefusal::TooLarge:
        return fail(variables, "FileTooLarge", {path, std::to_string(kMaxEntireRead)});
    }
    // The descriptor is released from opened.fd only after fdopen succeeds. Until then opened.fd
    // keeps it; afterwards fclose through FilePointer closes it.
    FilePointer file(::fdopen(opened.fd.get(), "rb"));
    if (!file) {
        return fail(variables, errnoKey(errno), {path});
    }
    opened.fd.release();
    switch (settings().mode) {
    case kEntire:
        return readEntire(variables, std::move(file), path);
    case kFirstLine:
        return readFirstLine(variables, std::move(file));
    case kLastLine:
        return readLastLine(variables, std::move(file), path);
    default:
        // The default case is kLineRange, the only mode left after the check above.
        return startRange(variables, std::move(file));
    }
}

void ACTION_READ_FILE::fail(VARLIST& store, std::string_view key,
                            const std::vector<std::string>& params) {
    log(3, key, &store, params);
    store.setReturnCode(returncode::kError);
}

void ACTION_READ_FILE::readEntire(VARLIST& store, FilePointer file, const std::string& path) {
    std::string content;
    try {
        char buffer[65536];
        std::size_t count = 0;
        // The file is read in 64 KiB pieces. The size is checked before each append, so content
        // never exceeds 256 MiB even if the file grew after opening.
        while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
            if (content.size() + count > kMaxEntireRead) {
                // The file grew past the bound while it was read.
                return fail(store, "FileTooLarge", {path, std::to_string(kMaxEntireRead)});
            }
            content.append(buffer, count);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory while content grows fails the run without results.
        return fail(store, "AllocMemory", {path});
    }
    // fread returning 0 means either the end or an error; ferror tells them apart.
    if (std::ferror(file.get()) != 0) {
        return fail(store, errnoKey(errno), {path});
    }
    store.setReturnCode(returncode::kOk);
    if (createVars()) {
        store.setIntegerOfResult(qualifier(), "FileSize", clampedSize(content.size()));
        store.setBytesOfResult(qualifier(), "FileContent", content);
    }
}

void ACTION_READ_FILE::readFirstLine(VARLIST& store, FilePointer file) {
    std::string line;
    // An empty file yields an empty line, still with return code Ok.
    readLine(file.get(), line);
    file.reset();
    storeLine(store, line);
    store.setReturnCode(returncode::kOk);
}

void ACTION_READ_FILE::readLastLine(VARLIST& store, FilePointer file, const std::string& path) {
    struct stat info {};
    if (::fstat(fileno(file.get()), &info) != 0) {
        return fail(store, errnoKey(errno), {path});
    }
    // Only the last kMaxLine bytes are read, so a longer last line yields its final 9999 bytes.
    const off_t tail = std::min<off_t>(info.st_size, static_cast<off_t>(kMaxLine));
    std::string text(static_cast<std::size_t>(tail), '\0');
    if (::fseeko(file.get(), info.st_size - tail, SEEK_SET) != 0) {
        return fail(store, errnoKey(errno), {path});
    }
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    file.reset();
    std::string_view rest = text;
    if (rest.ends_with('\n')) {
        rest.remove_suffix(1);
    }
    const std::size_t lastFeed = rest.rfind('\n');
    // One trailing feed is dropped, and the text after the last remaining feed is the line.
    // Example: "a", feed, "bc", feed (5 bytes) gives "bc"; an empty file gives an empty line.
    storeLine(store, lastFeed == std::string_view::npos ? rest : rest.substr(lastFeed + 1));
    store.setReturnCode(returncode::kOk);
}

void ACTION_READ_FILE::startRange(VARLIST& store, FilePointer file) {
    std::string line;
    for (m_lineNr = 1; m_lineNr < settings().lineFrom; ++m_lineNr) {
        if (!readLine(file.get(), line)) {
            // The file ends before the range begins: nothing to deliver, and nothing wrong.
            store.setReturnCode(returncode::kOk);
            return;
        }
    }
    // This changes m_lineNr only when lineFrom is below 1, where the loop ran no step.
    m_lineNr = settings().lineFrom;
    m_file = std::move(file);
    m_status = kStatusRunning;
}

int ACTION_READ_FILE::Status() {
    if (m_status != kStatusRunning) {
        return m_status;
    }
    VARLIST* store = runVariables();
    std::string line;
    if (store != nullptr && m_lineNr <= settings().lineTo && readLine(m_file.get(), line)) {
        storeLine(*store, line);
        if (createVars()) {
            store->setInteger(m_lineResults->number, m_lineNr);
        }
        store->setReturnCode(returncode::kOk);
        ++m_lineNr;
        return kStatusMulti;
    }
    m_file.reset();
    if (store != nullptr) {
        store->setReturnCode(returncode::kOutOfData);
    }
    m_status = kStatusFinished;
    return m_status;
}

void ACTION_READ_FILE::storeLine(VARLIST& store, std::string_view line) {
    if (!createVars()) {
        return;
    }
    const std::string_view cleaned = cleanLine(line, settings().options);
    store.setInteger(m_lineResults->size, clampedSize(cleaned.size()));
    store.setText(m_lineResults->content, cleaned);
}

void ACTION_READ_FILE::EndRun() {
    m_file.reset();
    m_status = kStatusFinished;
    WithSettings::EndRun();
}

std::string ACTION_READ_FILE::ResultVariables() const {
    std::string declarations;
    if (settings().mode == kEntire) {
        declareResultVariable(declarations, "FileContent", DataType::Binary);
        declareResultVariable(declarations, "FileSize", DataType::Integer);
    } else if (settings().mode >= kFirstLine && settings().mode <= kLineRange) {
        declareResultVariable(declarations, "LineContent", DataType::Text);
        declareResultVariable(declarations, "LineSize", DataType::Integer);
        if (settings().mode == kLineRange) {
            declareResultVariable(declarations, "LineNr", DataType::Integer);
        }
    }
    declareResultVariable(declarations, "FileName", DataType::Text);
    return declarations;
}

std::vector<InfoRow> ACTION_READ_FILE::FillInfoList(const Catalogue& catalogue) const {
    InfoList rows = infoList(catalogue);
    rows.textUnlessBlank("ReadFileFile", settings().file)
        .info("ReadFileAction", actionInfoKey(settings().mode),
              {resultName(qualifier(), contentKey(settings().mode))});
    if (settings().mode == kLineRange) {
        rows.info("ReadFileRepAction", "ReadFileRep");
    }
    return rows;
}

} // namespace ravelin
