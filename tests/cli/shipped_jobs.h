#pragma once

// Every job the project ships: the examples under examples/ (a folder each, the job named after
// the folder) and the desktop's sample jobs the build makes from them, a folder per language.
// Both are found by scanning, so that none is skipped silently. A sample in a language of its
// own is checked against its example's expectations as the build translated them.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ravelin {

struct ShippedJob {
    std::filesystem::path job;
    std::filesystem::path example; // the example folder it comes from, with its expectations
};

inline std::vector<std::filesystem::path> exampleFolders() {
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(RAVELIN_SOURCE_DIR) / "examples")) {
        if (entry.is_directory()) {
            folders.push_back(entry.path());
        }
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

inline std::filesystem::path jobOf(const std::filesystem::path& folder) {
    return folder / (folder.filename().string() + ".atp");
}

// The sample jobs of every language folder, in order of folder and name.
inline std::vector<std::filesystem::path> demoJobs() {
    std::vector<std::filesystem::path> jobs;
    for (const auto& language :
         std::filesystem::directory_iterator(std::filesystem::path(RAVELIN_BIN_DIR) / "demo")) {
        if (!language.is_directory()) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(language.path())) {
            if (entry.path().extension() == ".atp") {
                jobs.push_back(entry.path());
            }
        }
    }
    std::sort(jobs.begin(), jobs.end());
    return jobs;
}

inline std::vector<ShippedJob> shippedJobs() {
    std::vector<ShippedJob> jobs;
    for (const auto& folder : exampleFolders()) {
        jobs.push_back({jobOf(folder), folder});
    }
    for (const auto& job : demoJobs()) {
        const std::filesystem::path translated = std::filesystem::path(RAVELIN_BIN_DIR) / ".." /
                                                 "demo-expected" / job.parent_path().filename() /
                                                 job.stem();
        jobs.push_back(
            {job, std::filesystem::exists(translated)
                      ? translated
                      : std::filesystem::path(RAVELIN_SOURCE_DIR) / "examples" / job.stem()});
    }
    return jobs;
}

} // namespace ravelin
