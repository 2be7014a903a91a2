#include "admin/served_jobs.h"

#include "service/control_socket.h"

#include <system_error>

namespace ravelin {

namespace {

// The same file reached through different spellings of its folder is one key.
std::filesystem::path fullPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : full;
}

} // namespace

void ServedJobs::refresh(const std::filesystem::path& directory) {
    m_directory = directory;
    m_jobs.clear();
    const ControlReply reply = askService(directory, "status", kTimeout);
    if (!reply.ok) {
        return;
    }
    for (const std::string& line : reply.lines) {
        ServedJobStatus status = parseStatusLine(line);
        if (!status.file.empty()) {
            const std::filesystem::path key = fullPath(status.file);
            m_jobs.insert_or_assign(key, std::move(status));
        }
    }
}

const ServedJobStatus* ServedJobs::find(const std::filesystem::path& job) const {
    const auto found = m_jobs.find(fullPath(job));
    return found == m_jobs.end() ? nullptr : &found->second;
}

std::optional<std::string> ServedJobs::start(const ServedJobStatus& job) const {
    // By its path: two served folders may hold jobs of the same name.
    const ControlReply reply = askService(m_directory, "start-job " + job.file, kTimeout);
    if (reply.ok) {
        return std::nullopt;
    }
    return reply.error;
}

} // namespace ravelin
