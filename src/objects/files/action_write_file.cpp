#include "objects/files/action_write_file.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/result_writer.h"
#include "core/varlist.h"
#include "objects/object_text.h"
#include "platform/cp1252.h"
#include "platform/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace ravelin {

namespace {

using namespace write_file_mode;

constexpr std::size_t kMaxPath = 511;

constexpr KeywordCode kModes[] = {
    {"append", kAppend},
    {"create", kCreate},
};

constexpr PropertyEntry kWriteFileTable[] = {
    {"File", ACTION_WRITE_FILE::kPropFile, PropertyStorage::ChildElement},
    {"Mode", ACTION_WRITE_FILE::kPropMode, PropertyStorage::Attribute},
    {"Text", ACTION_WRITE_FILE::kPropText, PropertyStorage::ChildElement},
};
static_assert(isSortedByName(kWriteFileTable));

// Writes all of bytes to the open file and closes it; the errno of the first failure, or 0.
int writeAndClose(int descriptor, std::string_view bytes) {
    FileDescriptor file(descriptor);
    const int error = writeAll(file.get(), bytes);
    const int closing = file.close();
    return error != 0 ? error : closing;
}

// The length of the file after writing; -1 when it cannot be read.
std::int32_t fileLength(const std::string& path) {
    struct stat info {};
    if (::stat(pathFromCp1252(path).c_str(), &info) != 0) {
        return -1;
    }
    return static_cast<std::int32_t>(
        std::min<off_t>(info.st_size, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void ACTION_WRITE_FILE::setSettings(WriteFileSettings settings) {
    m_settings = std::move(settings);
    setModified();
}

PropertyTable ACTION_WRITE_FILE::ownProperties() const {
    return kWriteFileTable;
}

std::optional<std::string> ACTION_WRITE_FILE::GetProperty(int id) const {
    switch (id) {
    case kPropFile:
        return m_settings.file;
    case kPropMode:
        return std::string(keywordOfCode(kModes, m_settings.mode));
    case kPropText:
        return m_settings.text;
    default:
        return ACTION::GetProperty(id);
    }
}

int ACTION_WRITE_FILE::SetProperty(int id, std::string_view value) {
    switch (id) {
    case kPropFile:
        m_settings.file = value;
        return 0;
    case kPropMode:
        m_settings.mode = codeOfKeyword(kModes, value);
        return 0;
    case kPropText:
        m_settings.text = value;
        return 0;
    default:
        return ACTION::SetProperty(id, value);
    }
}

void ACTION_WRITE_FILE::Start(VARLIST& variables) {
    ACTION::Start(variables);
    const std::string path = variables.expand(m_settings.file).substr(0, kMaxPath);
    if (isBlankText(path)) {
        log(3, "FileNameEmpty", &variables, {path});
        variables.setReturnCode(returncode::kError);
        return;
    }
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | (m_settings.mode == kAppend ? O_APPEND : O_TRUNC);
    const int descriptor = ::open(pathFromCp1252(path).c_str(), flags, 0666);
    // A write that fails half way (a full disk) must not pass for a written file.
    const int error = descriptor < 0
                          ? errno
                          : writeAndClose(descriptor, variables.expandToBytes(m_settings.text));
    if (error != 0) {
        log(3, errnoKey(error), &variables, {path});
        variables.setReturnCode(returncode::kError);
        return;
    }
    ResultWriter results(variables, {qualifier(), clearVars(), createVars()}, returncode::kOk);
    results.setText("FileName", path);
    results.setInteger("FileSize", fileLength(path));
}

std::string ACTION_WRITE_FILE::ResultVariables() const {
    std::string declarations;
    declareResultVariable(declarations, "FileName", DataType::Text);
    declareResultVariable(declarations, "FileSize", DataType::Integer);
    return declarations;
}

std::vector<InfoRow> ACTION_WRITE_FILE::FillInfoList(const Catalogue& catalogue) const {
    std::vector<InfoRow> rows = ACTION::FillInfoList(catalogue);
    if (!isBlankText(m_settings.file)) {
        rows.push_back({catalogue.text("INFOPROMPT", "WriteFileFile"), m_settings.file});
    }
    rows.push_back({catalogue.text("INFOPROMPT", "WriteFileMode"),
                    catalogue.text("INFO", m_settings.mode == kAppend ? "WriteFileAppend"
                                                                      : "WriteFileCreate")});
    rows.push_back(
        {catalogue.text("INFOPROMPT", "WriteFileText"), singleLineText(m_settings.text)});
    return rows;
}

} // namespace ravelin
