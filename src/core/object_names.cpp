/*
 * Folds names to one comparable key and hands out free names for a job. UniqueNames fills a set
 * with the keys of the job's current names. Each claim first tries the name as given and then
 * numbered forms from nameBaseAndNumber, adding whatever it returns to the set. A run per base
 * remembers the numbers it last handed out.
 */
#include "core/object_names.h"

#include "core/property_table.h"
#include "core/taskpool.h"

#include <algorithm>

namespace ravelin {

unsigned char foldCp1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c + 32);
    }
    // Every byte from 0xC0 to 0xDE except 0xD7 moves up 32, so 0xC9 becomes 0xE9.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return static_cast<unsigned char>(c + 32);
    }
    switch (c) {
    case 0x8A: // S caron
    case 0x8C: // OE ligature
    case 0x8E: // Z caron
        return static_cast<unsigned char>(c + 16);
    case 0x9F: // Y diaeresis
        return 0xFF;
    default:
        return c;
    }
}

std::string objectNameKey(std::string_view name) {
    std::string key(trimBlanks(name));
    for (char& c : key) {
        c = static_cast<char>(foldCp1252(static_cast<unsigned char>(c)));
    }
    return key;
}

std::pair<std::string, long long> nameBaseAndNumber(std::string_view name) {
    std::size_t digitsStart = name.size();
    while (digitsStart > 0 && name[digitsStart - 1] >= '0' && name[digitsStart - 1] <= '9') {
        --digitsStart;
    }
    long long next = 2;
    if (digitsStart < name.size()) {
        constexpr long long kCap = 1'000'000'000'000'000LL;
        long long value = 0;
        for (char digit : name.substr(digitsStart)) {
            value = std::min(value * 10 + (digit - '0'), kCap);
        }
        // For "Job12" the digits give 12 and the next number 13; an all-digit name such as "12"
        // leaves an empty base.
        next = value + 1;
    }
    std::string_view base = name.substr(0, digitsStart);
    while (!base.empty() && static_cast<unsigned char>(base.back()) <= 32) {
        base.remove_suffix(1);
    }
    return {std::string(base), next};
}

UniqueNames::UniqueNames(const TASKPOOL& job, const OBJECT* skip) {
    m_taken.reserve(job.objectCount());
    for (const auto& object : job.objects()) {
        // Leaving one object out lets it be renamed without clashing with its own current name.
        if (object.get() != skip) {
            m_taken.insert(objectNameKey(object->name()));
        }
    }
}

std::string UniqueNames::claim(std::string_view name) {
    if (m_taken.insert(objectNameKey(name)).second) {
        return std::string(name);
    }
    auto [base, start] = nameBaseAndNumber(name);
    TakenRun& run = m_runs[base];
    long long number = start;
    // Example: a second copy of "Pump" gets "Pump 2" and records the run 2..2; a third copy starts
    // at 2, falls inside the run and tries 3 without retrying 2.
    if (run.first <= number && number <= run.last) {
        number = run.last + 1;
    }
    for (;; ++number) {
        const std::string suffix = " " + std::to_string(number);
        // Names are cut to their width; the number must survive the cut or the loop never ends.
        std::string candidate =
            base.substr(0, std::min(base.size(), kMaxNameLength - suffix.size())) + suffix;
        if (m_taken.insert(objectNameKey(candidate)).second) {
            // The run restarts at start only when start neither lies in it nor follows it
            // directly; otherwise it grows to the number just claimed.
            if (!(run.first <= start && start <= run.last + 1)) {
                run.first = start;
            }
            run.last = number;
            return candidate;
        }
    }
}

} // namespace ravelin
