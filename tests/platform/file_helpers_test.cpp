/*
 * Tests the POSIX file helpers. These cover wildcard matching, bounded appending and listing a
 * folder's matching files. They also cover temporary file names and telling apart those left by
 * ended processes, replacing a file's content atomically while keeping its metadata, and opening
 * or reading only regular files within a size bound. WaitingChild forks a process that runs a
 * set-up step, sends back its result through a pipe and stays alive until killed. This lets a test
 * hold a writer half way through or end it. Tests that need a second user are skipped unless run
 * as root.
 */
#include "platform/atomic_file.h"
#include "platform/bounded_text.h"
#include "platform/file_names.h"
#include "platform/file_scan.h"
#include "platform/regular_file.h"
#include "platform/temporary_file.h"
#include "support/temporary_folder.h"
#include "support/unprivileged.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

// Letters match in any case by default. A star may match across several characters, as "aXbYc"
// against "a*b*c" shows. The long case has many stars and a name that cannot end in 'c', so it
// must answer false.
TEST(WildcardMatch, StarAndQuestionMarkAgainstATable) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"job.atp", "*.atp", true},
        {"JOB.ATP", "*.atp", true},
        {"job.atp.bak", "*.atp", false},
        {"job.atp", "job.at?", true},
        {"job.at", "job.at?", false},
        {"", "*", true},
        {"abc", "a*b*c", true},
        {"aXbYc", "a*b*c", true},
        {"acb", "a*b*c", false},
        {"\xC4pfel.txt", "\xE4*", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wildcardMatch(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
    }
    // With the third argument true, case counts: JOB.ATP no longer matches *.atp.
    EXPECT_FALSE(wildcardMatch("JOB.ATP", "*.atp", true));
}

// An append that would push the text past the limit is refused whole. "abcde" is at the limit of
// 5, so adding "f" fails and the text stays "abcde".
TEST(BoundedText, AppendsWithinTheLimit) {
    std::string text = "abc";
    EXPECT_TRUE(appendBounded(text, "de", 5));
    EXPECT_FALSE(appendBounded(text, "f", 5));
    EXPECT_EQ(text, "abcde");
}

TEST(ScanFiles, ListsMatchingFilesOfOneFolderSorted) {
    const TemporaryFolder folder;
    folder.write("b.atp", "");
    folder.write("A.ATP", "");
    folder.write("c.txt", "");
    folder.write("sub/d.atp", "");
    std::filesystem::create_directory(folder.path() / "dir.atp");

    std::error_code error;
    EXPECT_EQ(scanFiles(folder.path(), "*.atp", error),
              (std::vector<std::string>{"A.ATP", "b.atp"}));
    EXPECT_FALSE(error);

    // A missing folder gives an empty list and sets error.
    EXPECT_TRUE(scanFiles(folder.path() / "missing", "*", error).empty());
    EXPECT_TRUE(error);
}

// A process that does setUp, tells the test what it returned and then waits to be killed, the
// way a writer stands half way through its work.
class WaitingChild {
public:
    explicit WaitingChild(const std::function<std::string()>& setUp) {
        int ends[2];
        // If the pipe cannot be made, m_pid stays -1. No child exists, and kill does nothing.
        if (::pipe(ends) != 0) {
            return;
        }
        m_pid = ::fork();
        // The child closes its read end, runs setUp, writes the result followed by a newline, and
        // then waits in pause until it is killed. It never returns into the test code.
        if (m_pid == 0) {
            ::close(ends[0]);
            const std::string said = setUp() + "\n";
            if (::write(ends[1], said.data(), said.size()) < 0) {
                ::_exit(1);
            }
            for (;;) {
                ::pause();
            }
        }
        ::close(ends[1]);
        char c = 0;
        // The parent blocks until the child has written its line, so setUp has finished when the
        // constructor returns. If the child dies first, read returns 0 and said keeps what
        // arrived.
        while (::read(ends[0], &c, 1) == 1 && c != '\n') {
            m_said += c;
        }
        ::close(ends[0]);
    }
    // The destructor kills the child, so no child outlives its test.
    ~WaitingChild() { kill(); }
    WaitingChild(const WaitingChild&) = delete;
    WaitingChild& operator=(const WaitingChild&) = delete;

    pid_t pid() const { return m_pid; }
    const std::string& said() const { return m_said; }
    // SIGKILL ends the child, and waitpid reaps it, so no zombie stays behind. Setting m_pid to 0
    // makes later calls do nothing.
    void kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }

private:
    pid_t m_pid = -1;
    std::string m_said;
};

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file in binary mode. A missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The names are sorted so that tests can compare them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Each call creates a new file directly in the given folder, with a name that begins with the
// hidden prefix ".~cp-". A missing folder gives an empty path and no_such_file_or_directory.
TEST(TemporaryFile, EachCallCreatesAHiddenFileOfItsOwn) {
    const TemporaryFolder folder;
    std::error_code error;
    const auto first = createTemporaryFile(folder.path(), error);
    const auto second = createTemporaryFile(folder.path(), error);
    ASSERT_FALSE(error);
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(first.parent_path(), folder.path());
    EXPECT_EQ(first.filename().string().rfind(".~cp-", 0), 0U);

    EXPECT_TRUE(createTemporaryFile(folder.path() / "missing", error).empty());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// Only names of processes that ended are debris, also when the process id was given again to a
// process that started later; names of running processes and foreign names never are.
TEST(TemporaryFile, DebrisIsWhatAProcessThatEndedLeft) {
    // Both names are made in child processes, so they carry those children's process ids and not
    // the test's.
    WaitingChild ended([] { return temporaryName(); });
    WaitingChild running([] { return temporaryName(); });
    ASSERT_GT(running.pid(), 0);
    const std::string endedName = ended.said();
    // The first child is killed now, so its process id belongs to a process that has ended.
    ended.kill();
    // ".~cp-<process>-<start>-<counter>.tmp"
    const std::string runningName = running.said();
    // Following the layout shown above, the process id runs from offset 5 (just after ".~cp-") up
    // to the next '-', and the start field runs up to the '-' after it.
    const std::size_t startAt = runningName.find('-', 5) + 1;
    const std::string process = runningName.substr(5, startAt - 6);
    const std::string start = runningName.substr(startAt, runningName.find('-', startAt) - startAt);
    // The same process id with a different start (a '1' appended to it) stands for an id reused by
    // a later process, so the name counts as debris.
    const std::string reused = ".~cp-" + process + "-" + start + "1-0.tmp";
    const std::string endedProcess = endedName.substr(5, endedName.find('-', 5) - 5);
    // Names with too few or too many fields, a field that is not all digits, process 0, or the
    // prefix anywhere but at the start are foreign, and never debris.
    const struct {
        std::string name;
        bool debris;
    } cases[] = {
        {endedName, true},
        {".~cp-" + endedProcess + "-7.tmp", true}, // made before names carried the start
        {runningName, false},
        {".~cp-" + process + "-7.tmp", false},
        {reused, true},
        {temporaryName(), false},
        {".~cp-notes.tmp", false},
        {".~cp-" + endedProcess + ".tmp", false},
        {".~cp-" + endedProcess + "-1-2-3.tmp", false},
        {".~cp-" + endedProcess + "-1x.tmp", false},
        {".~cp-0-1.tmp", false},
        {"x.~cp-" + endedProcess + "-1.tmp", false},
    };
    for (const auto& [name, debris] : cases) {
        EXPECT_EQ(isTemporaryDebris(name), debris) << name;
    }
}

// A writer killed half way leaves its temporary file; the next replacement in that folder
// removes it, but never the temporary file of a writer that still runs.
TEST(ReplaceFileAtomically, RemovesTheTemporaryFileOfAKilledWriter) {
    const TemporaryFolder folder;
    const auto target = folder.write("data.txt", "old");
    // The child opens a replacement of data.txt and writes 4 MiB to it. It never commits or
    // destroys it, so the temporary file stays while the child waits.
    WaitingChild writer([&] {
        // Never committed nor destroyed: the child stops here, half way.
        auto* replacement = new FileReplacement(target);
        replacement->write(std::string(4 << 20, 'x'));
        return std::string(replacement->ok() ? "writing" : "failed");
    });
    ASSERT_EQ(writer.said(), "writing");
    // The folder holds two names: data.txt and the writer's temporary file.
    ASSERT_EQ(namesIn(folder.path()).size(), 2U);

    std::error_code error;
    // A replacement in the same folder while the writer still runs must leave the writer's
    // temporary file: three names, counting other.txt.
    ASSERT_TRUE(replaceFileAtomically(folder.path() / "other.txt", "other", error));
    EXPECT_EQ(namesIn(folder.path()).size(), 3U) << "a running writer's file was removed";

    writer.kill();
    // Once the writer is killed, the next replacement removes its temporary file. data.txt still
    // holds "old", because the writer never committed.
    ASSERT_TRUE(replaceFileAtomically(folder.path() / "other.txt", "again", error));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"data.txt", "other.txt"}));
    EXPECT_EQ(contentOf(target), "old");
}

// The target's owner-only mode survives the replacement, and only the target is left in the
// folder, with no temporary file beside it.
TEST(ReplaceFileAtomically, ReplacesContentAndKeepsPermissions) {
    const TemporaryFolder folder;
    const auto target = folder.write("data.txt", "old");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    std::error_code error;
    ASSERT_TRUE(replaceFileAtomically(target, "new", error));
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    const auto created = folder.path() / "file.ini";
    // A target that did not exist is created, and it is readable by others.
    EXPECT_TRUE(replaceFileAtomically(created, "x", error));
    EXPECT_EQ(std::filesystem::status(created).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::others_read);
    // The folder must exist: creating folders is the caller's decision.
    EXPECT_FALSE(replaceFileAtomically(folder.path() / "new" / "file.ini", "x", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// A FIFO and a directory are both refused with invalid_argument. The FIFO is still a FIFO
// afterwards, and no temporary file is left behind (two entries).
TEST(ReplaceFileAtomically, RefusesTargetsThatAreNotRegularFiles) {
    const TemporaryFolder folder;
    const auto pipe = folder.path() / "pipe.atp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.path() / "dir.atp");
    for (const auto& target : {pipe, folder.path() / "dir.atp"}) {
        std::error_code error;
        EXPECT_FALSE(replaceFileAtomically(target, "new", error)) << target;
        EXPECT_EQ(error, std::errc::invalid_argument) << target;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

// The replacement writes into the same file, so the hard link sees the new content and the link
// count stays 2. The part that needs root checks that another user's owner, group and mode 0640
// are kept.
TEST(ReplaceFileAtomically, KeepsHardLinksOwnerGroupAndMode) {
    const TemporaryFolder folder;
    const auto target = folder.write("job.atp", "old");
    std::filesystem::create_hard_link(target, folder.path() / "link.atp");
    std::error_code error;
    ASSERT_TRUE(replaceFileAtomically(target, "new", error)) << error.message();
    EXPECT_EQ(contentOf(folder.path() / "link.atp"), "new");
    EXPECT_EQ(std::filesystem::hard_link_count(target), 2u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);

    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    const auto owned = folder.write("owned.atp", "old");
    ASSERT_EQ(::chown(owned.c_str(), unprivilegedUid(), unprivilegedGid()), 0);
    ASSERT_EQ(::chmod(owned.c_str(), 0640), 0);
    ASSERT_TRUE(replaceFileAtomically(owned, "new", error)) << error.message();
    struct stat info {};
    ASSERT_EQ(::stat(owned.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, unprivilegedUid());
    EXPECT_EQ(info.st_gid, unprivilegedGid());
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A user may write another user's file that others may write, but cannot give the new file that
// owner: the file is then rewritten in place and stays its owner's.
TEST(ReplaceFileAtomically, RewritesInPlaceWhenTheOwnerCannotBeKept) {
    // The folder belongs to the unprivileged user, so they may create files in it. The root-owned
    // target has mode 0666, so they may write it, but they cannot give a new file root as its
    // owner.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to set up a second user's folder";
    }
    const TemporaryFolder folder;
    const auto target = folder.write("shared.atp", "old content");
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(::chown(folder.path().c_str(), unprivilegedUid(), unprivilegedGid()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    EXPECT_EQ(runUnprivileged([&] {
                  std::error_code error;
                  return replaceFileAtomically(target, "new", error) ? 0 : 1;
              }),
              0);
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(contentOf(target), "new");
    // The owner and mode are unchanged and the folder holds only the target, which shows the file
    // was rewritten in place and not replaced.
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A file whose size equals the bound opens (5 of 5); one byte over is TooLarge. A FIFO, a
// character device and a directory are NotRegularFile; the FIFO is refused without waiting for a
// writer. A missing file is SystemError, with errno in error.
TEST(RegularFile, OnlyRegularFilesWithinTheBoundAreOpened) {
    TemporaryFolder folder;
    folder.write("data.txt", "12345");
    const std::string dir = folder.path().string();
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::uint64_t bound;
        OpenRefusal refusal;
    };
    const Case cases[] = {
        {dir + "/data.txt", kNoSizeBound, OpenRefusal::None},
        {dir + "/data.txt", 5, OpenRefusal::None},
        {dir + "/data.txt", 4, OpenRefusal::TooLarge},
        {dir + "/pipe", kNoSizeBound, OpenRefusal::NotRegularFile}, // must not wait for a writer
        {"/dev/zero", kNoSizeBound, OpenRefusal::NotRegularFile},
        {dir, kNoSizeBound, OpenRefusal::NotRegularFile},
        {dir + "/missing", kNoSizeBound, OpenRefusal::SystemError},
    };
    for (const Case& c : cases) {
        const OpenedFile opened = openRegularFile(c.path, c.bound);
        EXPECT_EQ(opened.refusal, c.refusal) << c.path;
        // A valid descriptor comes back exactly when nothing was refused.
        EXPECT_EQ(opened.fd.valid(), c.refusal == OpenRefusal::None) << c.path;
    }
    // Without a bound the file opens and reports its size, and reading it yields its 5 bytes.
    const OpenedFile data = openRegularFile(dir + "/data.txt");
    EXPECT_EQ(data.size, 5u);
    char bytes[8] = {};
    EXPECT_EQ(::read(data.fd.get(), bytes, sizeof bytes), 5);
    EXPECT_EQ(openRegularFile(dir + "/missing").error, ENOENT);
}

TEST(RegularFile, ReadsWholeFilesOnly) {
    TemporaryFolder folder;
    std::string large(200'000, 'x');
    large[100] = '\0';
    folder.write("large.bin", large);
    folder.write("empty.txt", "");
    const std::string dir = folder.path().string();
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    // The whole content comes back, including the NUL byte at offset 100.
    EXPECT_EQ(readRegularFile(dir + "/large.bin"), large);
    EXPECT_EQ(readRegularFile(dir + "/empty.txt"), "");
    // A bound one byte below the size gives no value; the text is not cut short.
    EXPECT_EQ(readRegularFile(dir + "/large.bin", large.size() - 1), std::nullopt);
    EXPECT_EQ(readRegularFile(dir + "/pipe"), std::nullopt);
    EXPECT_EQ(readRegularFile(dir + "/missing"), std::nullopt);
    // Sizes the kernel reports as 0 do not cut what is there.
    const std::optional<std::string> status = readRegularFile("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("\nPid:"), std::string::npos);
}

} // namespace
} // namespace ravelin
