#include "objects/files/action_read_file.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/result_writer.h"
#include "core/varlist.h"
#include "objects/object_text.h"
#include "platform/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <system_error>

namespace ravelin {

namespace {

using namespace read_file_mode;
using namespace line_cleanup;

constexpr std::size_t kMaxPath = 511;
// Longest piece one read takes: longer lines arrive in several pieces.
constexpr std::size_t kMaxLine = 9999;

constexpr KeywordCode kModes[] = {
    {"entire", kEntire},
    {"firstline", kFirstLine},
    {"lastline", kLastLine},
    {"linerange", kLineRange},
};

constexpr PropertyEntry kReadFileTable[] = {
    {"File", ACTION_READ_FILE::kPropFile, PropertyStorage::ChildElement},
    {"LineFrom", ACTION_READ_FILE::kPropLineFrom, PropertyStorage::ChildElement},
    {"LineTo", ACTION_READ_FILE::kPropLineTo, PropertyStorage::ChildElement},
    {"Mode", ACTION_READ_FILE::kPropMode, PropertyStorage::Attribute},
    {"Options", ACTION_READ_FILE::kPropOptions, PropertyStorage::ChildElement},
};
static_assert(isSortedByName(kReadFileTable));

// The next line up to and including its line feed, at most kMaxLine characters; false at the
// end of the file.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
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

unsigned parseLineCleanup(std::string_view text) {
    std::string digits;
    for (const char c : text) {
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
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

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

void ACTION_READ_FILE::setSettings(ReadFileSettings settings) {
    m_settings = std::move(settings);
    setModified();
}

PropertyTable ACTION_READ_FILE::ownProperties() const {
    return kReadFileTable;
}

std::optional<std::string> ACTION_READ_FILE::GetProperty(int id) const {
    switch (id) {
    case kPropFile:
        return m_settings.file;
    case kPropLineFrom:
        return std::to_string(m_settings.lineFrom);
    case kPropLineTo:
        return std::to_string(m_settings.lineTo);
    case kPropMode:
        return std::string(keywordOfCode(kModes, m_settings.mode));
    case kPropOptions: {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", m_settings.options);
        return std::string(text);
    }
    default:
        return ACTION::GetProperty(id);
    }
}

int ACTION_READ_FILE::SetProperty(int id, std::string_view value) {
    switch (id) {
    case kPropFile:
        m_settings.file = value;
        return 0;
    case kPropLineFrom:
        m_settings.lineFrom = parseDecimal(value);
        return 0;
    case kPropLineTo:
        m_settings.lineTo = parseDecimal(value);
        return 0;
    case kPropMode:
        m_settings.mode = codeOfKeyword(kModes, value);
        return 0;
    case kPropOptions:
        m_settings.options = parseLineCleanup(value);
        return 0;
    default:
        return ACTION::SetProperty(id, value);
    }
}

int ACTION_READ_FILE::PrepareRun() {
    m_file.reset();
    m_status = kStatusFinished;
    return ACTION::PrepareRun();
}

void ACTION_READ_FILE::Start(VARLIST& variables) {
    ACTION::Start(variables);
    m_file.reset();
    m_status = kStatusFinished;
    const std::string path = variables.expand(m_settings.file).substr(0, kMaxPath);
    ResultWriter results(variables, {qualifier(), clearVars(), createVars()}, returncode::kNone);
    results.setText("FileName", path);

    std::error_code error;
    if (isBlankText(path)) {
        return fail(variables, "FileNameEmpty", {path});
    }
    if (!std::filesystem::exists(pathFromCp1252(path), error)) {
        return fail(variables, "ErrnoFileExistsNot", {path});
    }
    if (m_settings.mode < kEntire || m_settings.mode > kLineRange) {
        return fail(variables, "ReadFileBadMode", {});
    }
    FilePointer file(std::fopen(pathFromCp1252(path).c_str(), "rb"));
    struct stat info {};
    if (file && ::fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        // A folder opens like a file here but has no lines to give.
        file.reset();
        errno = EISDIR;
    }
    if (!file) {
        return fail(variables, errnoKey(errno), {path});
    }
    switch (m_settings.mode) {
    case kEntire:
        return readEntire(variables, std::move(file), path);
    case kFirstLine:
        return readFirstLine(variables, std::move(file));
    case kLastLine:
        return readLastLine(variables, std::move(file), path);
    default:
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
        while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
            content.append(buffer, count);
        }
    } catch (const std::bad_alloc&) {
        return fail(store, "AllocMemory", {path});
    }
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
    storeLine(store, lastFeed == std::string_view::npos ? rest : rest.substr(lastFeed + 1));
    store.setReturnCode(returncode::kOk);
}

void ACTION_READ_FILE::startRange(VARLIST& store, FilePointer file) {
    std::string line;
    for (m_lineNr = 1; m_lineNr < m_settings.lineFrom; ++m_lineNr) {
        if (!readLine(file.get(), line)) {
            // The file ends before the range begins: nothing to deliver, and nothing wrong.
            store.setReturnCode(returncode::kOk);
            return;
        }
    }
    m_lineNr = m_settings.lineFrom;
    m_file = std::move(file);
    m_status = kStatusRunning;
}

int ACTION_READ_FILE::Status() {
    if (m_status != kStatusRunning) {
        return m_status;
    }
    VARLIST* store = runVariables();
    std::string line;
    if (store != nullptr && m_lineNr <= m_settings.lineTo && readLine(m_file.get(), line)) {
        storeLine(*store, line);
        if (createVars()) {
            store->setIntegerOfResult(qualifier(), "LineNr", m_lineNr);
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

void ACTION_READ_FILE::storeLine(VARLIST& store, std::string_view line) const {
    if (!createVars()) {
        return;
    }
    const std::string_view cleaned = cleanLine(line, m_settings.options);
    store.setIntegerOfResult(qualifier(), "LineSize", clampedSize(cleaned.size()));
    store.setTextOfResult(qualifier(), "LineContent", cleaned);
}

void ACTION_READ_FILE::EndRun() {
    m_file.reset();
    m_status = kStatusFinished;
    ACTION::EndRun();
}

std::string ACTION_READ_FILE::ResultVariables() const {
    std::string declarations;
    if (m_settings.mode == kEntire) {
        declareResultVariable(declarations, "FileContent", DataType::Binary);
        declareResultVariable(declarations, "FileSize", DataType::Integer);
    } else if (m_settings.mode >= kFirstLine && m_settings.mode <= kLineRange) {
        declareResultVariable(declarations, "LineContent", DataType::Text);
        declareResultVariable(declarations, "LineSize", DataType::Integer);
        if (m_settings.mode == kLineRange) {
            declareResultVariable(declarations, "LineNr", DataType::Integer);
        }
    }
    declareResultVariable(declarations, "FileName", DataType::Text);
    return declarations;
}

std::vector<InfoRow> ACTION_READ_FILE::FillInfoList(const Catalogue& catalogue) const {
    std::vector<InfoRow> rows = ACTION::FillInfoList(catalogue);
    if (!isBlankText(m_settings.file)) {
        rows.push_back({catalogue.text("INFOPROMPT", "ReadFileFile"), m_settings.file});
    }
    rows.push_back({catalogue.text("INFOPROMPT", "ReadFileAction"),
                    catalogue.text("INFO", actionInfoKey(m_settings.mode),
                                   {resultName(qualifier(), contentKey(m_settings.mode))})});
    if (m_settings.mode == kLineRange) {
        rows.push_back({catalogue.text("INFOPROMPT", "ReadFileRepAction"),
                        catalogue.text("INFO", "ReadFileRep")});
    }
    return rows;
}

} // namespace ravelin
