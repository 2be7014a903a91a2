#include "objects/files/action_write_file.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/path_setting.h"
#include "core/result_writer.h"
#include "core/varlist.h"
#include "platform/atomic_file.h"
#include "platform/cp1252.h"
#include "platform/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace ravelin {

namespace {

using namespace write_file_mode;
using S = WriteFileSettings;
using enum ACTION_WRITE_FILE::PropertyId;
using enum PropertyStorage;

constexpr KeywordCode kModes[] = {
    {"append", kAppend},
    {"create", kCreate},
};

constexpr auto kWriteFileTable = settingsTable<S>({
    {"File", kPropFile, ChildElement, codec::text<&S::file>()},
    {"Mode", kPropMode, Attribute, codec::keyword<&S::mode>(kModes)},
    {"Text", kPropText, ChildElement, codec::text<&S::text>()},
});
static_assert(isSortedByName(kWriteFileTable));

// Longest text written: room for a file read whole and some text around it, while a text that
// repeats a large value many times is refused rather than allowed to exhaust memory.
constexpr std::size_t kMaxWrittenBytes = std::size_t{512} << 20;

// What the helpers below return for a target that is not a regular file.
constexpr int kNotRegularFile = -1;

// Opened without blocking, so that a named pipe cannot hold up the engine's thread, and written
// only when it is a regular file. Returns 0, an errno or kNotRegularFile.
int appendTo(const std::filesystem::path& file, std::string_view bytes) {
    FileDescriptor out(::open(
        file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!out.valid()) {
        // A pipe without a reader, or a folder.
        return errno == ENXIO || errno == EISDIR ? kNotRegularFile : errno;
    }
    struct stat info {};
    if (::fstat(out.get(), &info) != 0) {
        return errno;
    }
    if (!S_ISREG(info.st_mode)) {
        return kNotRegularFile;
    }
    // A write that fails half way (a full disk) must not pass for a written file.
    const int error = writeAll(out.get(), bytes);
    const int closing = out.close();
    return error != 0 ? error : closing;
}

// The new content goes to a temporary file that replaces the old one only when complete, so a
// full disk leaves the old content in place. Returns 0, an errno or kNotRegularFile.
int replaceWith(const std::filesystem::path& file, std::string_view bytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return kNotRegularFile;
    }
    std::error_code error;
    return replaceFileAtomically(file, bytes, error) ? 0 : error.value();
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

PropertyTable ACTION_WRITE_FILE::ownProperties() const {
    return kWriteFileTable;
}

void ACTION_WRITE_FILE::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    const ExpandedPath expanded = expandPathSetting(settings().file, variables);
    if (!expanded.ok()) {
        log(3, expanded.refusalKey(), &variables, expanded.refusalParams());
        variables.setReturnCode(returncode::kError);
        return;
    }
    const std::string& path = expanded.path;
    if (isBlankText(path)) {
        log(3, "FileNameEmpty", &variables, {path});
        variables.setReturnCode(returncode::kError);
        return;
    }
    const std::filesystem::path file = pathFromCp1252(path);
    const Expansion text = variables.expandToBytes(settings().text, kMaxWrittenBytes);
    if (text.cut) {
        log(3, "TextTooLong", &variables, {path, std::to_string(kMaxWrittenBytes)});
        variables.setReturnCode(returncode::kError);
        return;
    }
    const std::string& bytes = text.text;
    const int error = settings().mode == kAppend ? appendTo(file, bytes) : replaceWith(file, bytes);
    if (error != 0) {
        log(3, error == kNotRegularFile ? "NotAFile" : errnoKey(error), &variables, {path});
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
    return infoList(catalogue)
        .textUnlessBlank("WriteFileFile", settings().file)
        .info("WriteFileMode", settings().mode == kAppend ? "WriteFileAppend" : "WriteFileCreate")
        .oneLine("WriteFileText", settings().text);
}

} // namespace ravelin
