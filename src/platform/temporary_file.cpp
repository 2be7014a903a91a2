#include "platform/temporary_file.h"

#include "platform/file_descriptor.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <optional>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace ravelin {

namespace {

constexpr std::string_view kPrefix = ".~cp-";
constexpr std::string_view kSuffix = ".tmp";

// When process started, in clock ticks after boot; empty when that cannot be read (the process
// is gone, or /proc hides it).
std::optional<std::uint64_t> startOf(pid_t process) {
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) {
        return std::nullopt;
    }
    // The command name in parentheses may hold spaces and parentheses; the fields after it
    // start behind its last ')'. The start time is the 20th of them.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::size_t at = close + 1;
    for (int field = 0; field < 19 && at != std::string::npos; ++field) {
        at = stat.find(' ', at + 1);
    }
    std::uint64_t start = 0;
    if (at == std::string::npos ||
        std::from_chars(stat.data() + at + 1, stat.data() + stat.size(), start).ec != std::errc()) {
        return std::nullopt;
    }
    return start;
}

// ".~cp-<process>-<start>-"; made again in a child after fork, which has a process of its own.
const std::string& processPart() {
    thread_local pid_t madeFor = 0;
    thread_local std::string part;
    if (const pid_t self = getpid(); self != madeFor) {
        part = std::string(kPrefix) + std::to_string(self) + "-";
        if (const auto start = startOf(self)) {
            part += std::to_string(*start) + "-";
        }
        madeFor = self;
    }
    return part;
}

// Reads a number and the separator after it; false when there is none.
bool takeNumber(std::string_view& text, std::uint64_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

struct NameParts {
    pid_t process = 0;
    std::optional<std::uint64_t> start;
};

std::optional<NameParts> partsOf(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    std::uint64_t numbers[3] = {};
    std::size_t count = 0;
    while (count < 3 && takeNumber(name, numbers[count])) {
        ++count;
        if (name.empty() || name.front() != '-') {
            break;
        }
        name.remove_prefix(1);
    }
    if (!name.empty() || count < 2 || numbers[0] == 0 ||
        numbers[0] > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) {
        return std::nullopt;
    }
    NameParts parts{static_cast<pid_t>(numbers[0]), std::nullopt};
    if (count == 3) {
        parts.start = numbers[1];
    }
    return parts;
}

} // namespace

std::string temporaryName() {
    static std::atomic<std::uint64_t> counter{0};
    return processPart() + std::to_string(counter.fetch_add(1, std::memory_order_relaxed)) +
           std::string(kSuffix);
}

bool isTemporaryDebris(std::string_view name) {
    const auto parts = partsOf(name);
    if (!parts || parts->process == getpid()) {
        return false;
    }
    if (kill(parts->process, 0) != 0) {
        return errno == ESRCH;
    }
    // The process id is in use; by the maker only if it started when the name says.
    if (!parts->start) {
        return false;
    }
    const auto start = startOf(parts->process);
    return start && *start != *parts->start;
}

void removeTemporaryDebris(const std::filesystem::path& folder) {
    const FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int listed = fd.valid() ? dup(fd.get()) : -1;
    DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
    if (dir == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        if (isTemporaryDebris(entry->d_name)) {
            unlinkat(fd.get(), entry->d_name, 0);
        }
    }
    closedir(dir);
}

std::filesystem::path createTemporaryFile(const std::filesystem::path& folder,
                                          std::error_code& error) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::filesystem::path path = folder / temporaryName();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            error.clear();
            return path;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    error = std::error_code(errno, std::generic_category());
    return {};
}

} // namespace ravelin
