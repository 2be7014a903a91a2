/*
 * Keeps, for each job file and timer name, the slot that timer last fired. The slots live in an
 * ordered map that load fills from the state file and save writes back whole. record sets the
 * changed flag, and the service loop checks that flag after each turn before calling save.
 */
#include "service/firing_state.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ravelin {

namespace {

// Escapes tab, LF, CR and "%" as "%" followed by two uppercase hex digits, so "a\tb%" becomes
// "a%09b%25". The four-byte buffer holds the three characters and the terminator.
std::string encode(std::string_view text) {
    std::string encoded;
    for (const char c : text) {
        if (c == '\t' || c == '\n' || c == '\r' || c == '%') {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
            encoded += escape;
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::string decode(std::string_view text) {
    std::string decoded;
    // Only a "%" followed by two hex digits is turned back into one byte. "%zz", or a "%" too
    // close to the end, stays as it is.
    for (std::size_t index = 0; index < text.size(); ++index) {
        unsigned value = 0;
        if (text[index] == '%' && index + 2 < text.size() &&
            std::from_chars(text.data() + index + 1, text.data() + index + 3, value, 16).ptr ==
                text.data() + index + 3) {
            decoded += static_cast<char>(value);
            index += 2;
        } else {
            decoded += text[index];
        }
    }
    return decoded;
}

} // namespace

bool FiringState::load(std::string& error) {
    std::ifstream in(m_file, std::ios::binary);
    if (!in) {
        // A file that does not exist yet counts as success and leaves nothing remembered.
        if (errno == ENOENT) {
            return true;
        }
        error = m_file.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find('\t');
        // When the first tab is missing, searching from npos finds nothing, so any line without
        // two tabs is skipped.
        const std::size_t second = line.find('\t', first == std::string::npos ? first : first + 1);
        if (second == std::string::npos) {
            continue;
        }
        long long seconds = 0;
        const char* end = line.data() + line.size();
        // Any text after the digits, such as a third field or a "\r", makes the whole line
        // skipped.
        if (std::from_chars(line.data() + second + 1, end, seconds).ptr != end) {
            continue;
        }
        // A later line for the same job and timer overwrites an earlier one.
        m_slots[{decode(std::string_view(line).substr(0, first)),
                 decode(std::string_view(line).substr(first + 1, second - first - 1))}] =
            Instant(std::chrono::seconds(seconds));
    }
    return true;
}

std::optional<Instant> FiringState::lastSlot(const std::filesystem::path& job,
                                             const std::string& timer) const {
    const auto found = m_slots.find({job.string(), timer});
    return found == m_slots.end() ? std::nullopt : std::optional(found->second);
}

void FiringState::record(const std::filesystem::path& job, const std::string& timer, Instant slot) {
    m_slots[{job.string(), timer}] = slot;
    m_changed = true;
}

bool FiringState::save(std::string& error) {
    std::string text;
    for (const auto& [key, slot] : m_slots) {
        text += encode(key.first) + '\t' + encode(key.second) + '\t' +
                std::to_string(slot.time_since_epoch().count()) + '\n';
    }
    // The flag is cleared before the write, so a failed save leaves changed() false and
    // JobService::turn does not retry it on every turn.
    m_changed = false;
    FileReplacement replacement(m_file);
    replacement.write(text);
    if (!replacement.commit()) {
        error = m_file.string() + ": " + replacement.error().message();
        return false;
    }
    return true;
}

} // namespace ravelin
