/*
 * Tests how XmlCtlDocument loads and saves real files: round trips, statuses for missing paths,
 * pipes, devices and oversized files, error positions, refused and failing saves that must keep
 * the old file, and saves that keep permissions and symlinks. Each test gets its own folder, named
 * by pid and test name, cleared in SetUp. TearDown gives the owner all rights back before removing
 * the folder, because one test leaves it without write permission while checking.
 */
#include "support/unprivileged.h"
#include "xml/xml_document.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ravelin {
namespace {

namespace fs = std::filesystem;

class XmlFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid and test name keep parallel runs and separate tests from sharing a folder.
        m_dir = fs::temp_directory_path() /
                ("ravelin-xml-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_dir);
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const fs::path& path, std::string_view text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path m_dir;
};

TEST_F(XmlFile, SavesAndLoadsBack) {
    XmlCtlDocument doc;
    doc.Root().SetName("TASKPOOL");
    doc.Root().AddChildText("Grid", "200");
    // 10000 children make the output long enough to be written in several pieces.
    for (int i = 0; i < 10000; ++i) { // several pieces of the streamed output
        doc.Root().AddChild("ITEM").AddAttrInt("N", i);
    }
    ASSERT_EQ(doc.SaveFile(m_dir / "job.atp"), xmlstatus::kOk);
    XmlCtlDocument back;
    ASSERT_TRUE(back.LoadFile(m_dir / "job.atp").ok());
    // Both checks together show that the saved file equals the document's text and that loading it
    // reproduces that text.
    EXPECT_EQ(back.toText(), read(m_dir / "job.atp"));
    EXPECT_EQ(doc.toText(), read(m_dir / "job.atp"));
}

TEST_F(XmlFile, MissingFileAndFolderMapToStatuses) {
    XmlCtlDocument doc;
    EXPECT_EQ(doc.LoadFile(m_dir / "none.atp").status, xmlstatus::kFileExistsNot);
    // A folder given as the file maps to kFileAuxError, not to a missing file.
    EXPECT_EQ(doc.LoadFile(m_dir).status, xmlstatus::kFileAuxError);
    doc.Root().SetName("R");
    // Saving does not create missing parent folders.
    EXPECT_EQ(doc.SaveFile(m_dir / "no" / "such" / "dir.atp"), xmlstatus::kFileExistsNot);
}

// Pipes and devices must neither block loading nor stream into memory, and a huge file is
// refused by its size before a byte of it is read.
TEST_F(XmlFile, LoadsRegularFilesOfBoundedSizeOnly) {
    ASSERT_EQ(::mkfifo((m_dir / "pipe.atp").c_str(), 0600), 0);
    { std::ofstream sparse(m_dir / "huge.atp", std::ios::binary); }
    fs::resize_file(m_dir / "huge.atp", kMaxXmlFileBytes + 1);
    const struct {
        fs::path path;
        int status;
    } cases[] = {
        {m_dir / "pipe.atp", xmlstatus::kFileAuxError},
        {"/dev/zero", xmlstatus::kFileAuxError},
        {m_dir / "huge.atp", xmlstatus::kFileTooLarge},
    };
    for (const auto& c : cases) {
        XmlCtlDocument doc;
        EXPECT_EQ(doc.LoadFile(c.path).status, c.status) << c.path;
    }
}

TEST_F(XmlFile, ParseErrorInFileHasLineAndColumn) {
    write(m_dir / "bad.atp", "<?xml version=\"1.0\"?>\r\n<R>\r\n <C A=\"1\"/>\r\n</X>\r\n");
    XmlCtlDocument doc;
    const XmlResult result = doc.LoadFile(m_dir / "bad.atp");
    EXPECT_EQ(result.status, xmlstatus::kUnmatchingAntitag);
    EXPECT_EQ(result.line, 4);
    EXPECT_EQ(result.column, 3);
}

// Root passes every permission check, so the saves run as an unprivileged user.
TEST_F(XmlFile, SaveRefusedByPermissionsLeavesThePreviousFileIntact) {
    const fs::path path = m_dir / "job.atp";
    write(path, "previous");
    if (::geteuid() == 0) {
        // As root, the folder and file go to the unprivileged user, so that only the mode bits
        // below can refuse the save.
        ASSERT_EQ(::chown(m_dir.c_str(), unprivilegedUid(), unprivilegedGid()), 0);
        ASSERT_EQ(::chown(path.c_str(), unprivilegedUid(), unprivilegedGid()), 0);
    }
    const auto saveStatus = [&] {
        // The status is negated inside the child and again outside, because only 0 to 254 pass
        // through the exit code; this carries statuses from -254 to 0, and a failed child start
        // becomes 1.
        return -runUnprivileged([&] {
            XmlCtlDocument doc;
            doc.Root().SetName("R");
            return -doc.SaveFile(path);
        });
    };
    // A read-only file in a writable folder: renaming over it would be allowed.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(saveStatus(), xmlstatus::kFileShare);
    EXPECT_EQ(read(path), "previous");
    // A writable file in a read-only folder: no new file can be made beside it.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(m_dir, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(saveStatus(), xmlstatus::kFileShare);
    fs::permissions(m_dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(read(path), "previous");
}

TEST_F(XmlFile, WriteErrorIsReportedAndOldFileKept) {
    // A file-size limit makes writes fail part way, the way a full disk does.
    const fs::path path = m_dir / "job.atp";
    write(path, "previous");
    XmlCtlDocument doc;
    doc.Root().SetName("R");
    doc.Root().SetText(std::string(100000, 'x'));
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ would otherwise end the process; ignored, a write beyond the limit fails instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // 4096 bytes is far below the 100000-byte text, so the save fails part way.
    limited.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const int status = doc.SaveFile(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(status, xmlstatus::kFileWrite);
    EXPECT_EQ(read(path), "previous");
    // Only job.atp may remain: the failed save must delete whatever it wrote beside it.
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        EXPECT_EQ(entry.path().filename(), "job.atp") << "temporary file left behind";
    }
}

TEST_F(XmlFile, ReplacedFileKeepsItsPermissions) {
    const fs::path path = m_dir / "job.atp";
    write(path, "previous");
    // Mode 0640: owner read and write, group read.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    XmlCtlDocument doc;
    doc.Root().SetName("R");
    ASSERT_EQ(doc.SaveFile(path), xmlstatus::kOk);
    // A minimal document: header with the default encoding, CRLF line ends and a self-closing
    // root.
    EXPECT_EQ(read(path), "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n<R/>\r\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(XmlFile, SaveThroughSymlinkReplacesTheTarget) {
    write(m_dir / "real.atp", "old");
    fs::create_symlink(m_dir / "real.atp", m_dir / "link.atp");
    XmlCtlDocument doc;
    doc.Root().SetName("R");
    ASSERT_EQ(doc.SaveFile(m_dir / "link.atp"), xmlstatus::kOk);
    // The link stays a link and the file it points to gets the new content.
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.atp"));
    EXPECT_NE(read(m_dir / "real.atp"), "old");
}

} // namespace
} // namespace ravelin
