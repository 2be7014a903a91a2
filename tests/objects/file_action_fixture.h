#pragma once

// Starting the file actions on a temporary folder tree and reading what they left behind.

#include "objects/action_run_fixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace ravelin {

// Names found on disk that Windows-1252 cannot spell, with the form run lines and result
// variables show: UTF-8 ones in several scripts, one that is no UTF-8 at all, one with a line
// break, and one of 255 bytes (the longest a name can be) that is 88 characters shown.
struct ForeignName {
    std::string native;
    std::string shown;
};
inline const std::vector<ForeignName>& foreignNames() {
    static const std::vector<ForeignName> names = {
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt"},                    // CJK
        {"\xCE\xA9mega.txt", "?mega.txt"},                             // Greek
        {"\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt", "?????.txt"}, // Cyrillic
        {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87.txt", "za?\xF3??.txt"},   // Polish
        {"\xFF\xFE.txt", "??.txt"},                                    // no UTF-8
        {"line\r\nbreak.txt", "line\r\nbreak.txt"},
        {[] {
             std::string name;
             for (int i = 0; i < 83; ++i) {
                 name += "\xE6\x97\xA5";
             }
             return name + "\xC3\xA4.txt";
         }(),
         std::string(83, '?') + "\xE4.txt"},
    };
    return names;
}

class FileActionTest : public ActionRunTest {
protected:
    // Starts the action and waits for its worker; the store then holds the results.
    void runToEnd(OBJECT& action) {
        action.Start(store);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (action.Status() == kStatusRunning && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(action.Status(), kStatusFinished);
    }

    std::filesystem::path at(const std::string& relative) const { return folder.path() / relative; }

    static std::string contentOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every file below root, relative, sorted; the hidden temporary names of an interrupted
    // copy would show here.
    static std::vector<std::string> filesBelow(const std::filesystem::path& root) {
        std::vector<std::string> files;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            if (!it->is_directory()) {
                files.push_back(std::filesystem::relative(it->path(), root).string());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The lines of key, each as its parameters.
    std::vector<std::vector<std::string>> linesOf(std::string_view key) const {
        std::vector<std::vector<std::string>> lines;
        for (const RunInfoLine& line : ui.runInfoLines) {
            if (line.key == key) {
                lines.push_back(line.params);
            }
        }
        return lines;
    }

    int levelOf(std::string_view key) const {
        for (const RunInfoLine& line : ui.runInfoLines) {
            if (line.key == key) {
                return line.level;
            }
        }
        return 0;
    }

    // Sets the file's last-write time to now minus age.
    static void age(const std::filesystem::path& file, std::chrono::seconds age) {
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
    }

    static bool runningAsRoot();
};

inline bool FileActionTest::runningAsRoot() {
    return ::geteuid() == 0;
}

} // namespace ravelin
