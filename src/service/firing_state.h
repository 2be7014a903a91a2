#pragma once

// The last firings of the served jobs' timers, kept in a file of the service's state directory:
// a restarted service neither fires a slot twice nor forgets a slot that fell while it was
// down. One line per timer: the job's file, the timer's name and the beginning of the slot it
// fired last (seconds since 1970), separated by tabs; tabs, line breaks and "%" inside a name
// are written as "%09", "%0A", "%0D" and "%25". The file is replaced atomically.

#include "core/clock.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace ravelin {

inline constexpr std::string_view kFiringStateName = "firings";

class FiringState {
public:
    explicit FiringState(std::filesystem::path file) : m_file(std::move(file)) {}

    // Reads the file; a missing file holds nothing. False with the reason in error when it
    // cannot be read; lines that cannot be understood are skipped.
    bool load(std::string& error);
    std::optional<Instant> lastSlot(const std::filesystem::path& job,
                                    const std::string& timer) const;
    void record(const std::filesystem::path& job, const std::string& timer, Instant slot);
    // Whether something was recorded since the last save.
    bool changed() const { return m_changed; }
    // Writes the file; false with the reason in error when it cannot. What was recorded is kept
    // and written by the next save, after the next record: a full disk is not tried again and
    // again while nothing changes.
    bool save(std::string& error);
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::map<std::pair<std::string, std::string>, Instant> m_slots;
    bool m_changed = false;
};

} // namespace ravelin
