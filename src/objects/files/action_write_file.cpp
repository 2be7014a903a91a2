#include "objects/files/action_write_file.h"

#include "core/catalogue.h"
#include "core/comparison.h"
#include "core/result_writer.h"
#include "core/varlist.h"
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
using S = WriteFileSettings;
using enum ACTION_WRITE_FILE::PropertyId;
using enum PropertyStorage;

constexpr std::size_t kMaxPath = 511;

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

PropertyTable ACTION_WRITE_FILE::ownProperties() const {
    return kWriteFileTable;
}

void ACTION_WRITE_FILE::Start(VARLIST& variables) {
    WithSettings::Start(variables);
    const std::string path = variables.expand(settings().file).substr(0, kMaxPath);
    if (isBlankText(path)) {
        log(3, "FileNameEmpty", &variables, {path});
        variables.setReturnCode(returncode::kError);
        return;
    }
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | (settings().mode == kAppend ? O_APPEND : O_TRUNC);
    const int descriptor = ::open(pathFromCp1252(path).c_str(), flags, 0666);
    // A write that fails half way (a full disk) must not pass for a written file.
    const int error = descriptor < 0
                          ? errno
                          : writeAndClose(descriptor, variables.expandToBytes(settings().text));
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
    return infoList(catalogue)
        .textUnlessBlank("WriteFileFile", settings().file)
        .info("WriteFileMode", settings().mode == kAppend ? "WriteFileAppend" : "WriteFileCreate")
        .oneLine("WriteFileText", settings().text);
}

} // namespace ravelin
