#pragma once

// What the job service running on this machine says about the jobs an administration shows:
// each job's last run and next firing, asked for once when the folders are shown or refreshed.
// The service is found in the runtime directory the command line uses; a service that is not
// running, refuses this user or does not answer in time simply serves nothing.

#include "service/service_status.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ravelin {

class ServedJobs {
public:
    // Short enough that a stuck service cannot freeze the window asking it.
    static constexpr std::chrono::milliseconds kTimeout{500};

    // Asks the service in directory for the status of its jobs, forgetting what it said before.
    void refresh(const std::filesystem::path& directory);
    // The status of the job file at path; null when the service does not have that job.
    const ServedJobStatus* find(const std::filesystem::path& job) const;
    // Asks the service to fire the job's immediate starts now; the service's reason when it
    // would not or cannot be reached.
    std::optional<std::string> start(const ServedJobStatus& job) const;

private:
    std::filesystem::path m_directory;
    std::map<std::filesystem::path, ServedJobStatus> m_jobs; // by the job file's full path
};

} // namespace ravelin
