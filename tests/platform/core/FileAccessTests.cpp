// The one way the game reads a file it does not control: regular files only, opened without
// waiting, at most the limit; and the one way it opens a log: never through a link.
#include "platform/core/FileAccess.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::FileState;

// Fills a temporary folder with one entry of each awkward kind, then runs the reading, probing and
// log-opening functions over them by name. Reading and probing follow a link to a regular file,
// while opening for append refuses the same link. The entries are made afresh for each test, so a
// log created by one is not seen by another.
class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tilvara-access-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        std::ofstream(m_dir / "ten") << "0123456789";
        std::ofstream(m_dir / "empty");
        // An ordinary open of a pipe for reading blocks until a writer comes, and none does here,
        // so a reader that waited would hang the test.
        ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0644), 0);
        fs::create_directory(m_dir / "folder");
        // This device never ends and reports no useful size, so the kind of file has to be checked
        // and not just its length.
        fs::create_symlink("/dev/zero", m_dir / "zero");
        // The relative target is resolved from the link's own folder, so this points at the file
        // of ten bytes.
        fs::create_symlink("ten", m_dir / "link");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

TEST_F(FileAccessTest, ReadsOnlyRegularFilesUpToTheLimit) {
    const struct {
        const char* name;
        std::uintmax_t limit;
        FileState state;
        // The expected bytes for Regular, the expected reason for Refused and TooLarge, and unused
        // for Missing. The limit is inclusive: ten bytes pass at 10 and fail at 9. A path that
        // goes on below a regular file counts as missing.
        const char* bytesOrWhy;
    } cases[] = {
        {"ten", 10, FileState::Regular, "0123456789"},
        {"ten", 9, FileState::TooLarge, "larger than 9 bytes"},
        {"link", 10, FileState::Regular, "0123456789"},
        {"empty", 0, FileState::Regular, ""},
        {"missing", 10, FileState::Missing, ""},
        {"ten/below", 10, FileState::Missing, ""},
        {"pipe", 10, FileState::Refused, "not a regular file"},
        {"folder", 10, FileState::Refused, "not a regular file"},
        {"zero", 1u << 20, FileState::Refused, "not a regular file"},
        {"/dev/null", 10, FileState::Refused, "not a regular file"},
    };
    for (const auto& c : cases) {
        // Names with a leading slash are used as they are; the others lie in the test's folder.
        const fs::path path = c.name[0] == '/' ? fs::path(c.name) : m_dir / c.name;
        SCOPED_TRACE(path.string() + " at " + std::to_string(c.limit));
        const engine::FileRead read = engine::ReadFileBounded(path, c.limit);
        EXPECT_EQ(read.state, c.state);
        const bool problem = c.state == FileState::Refused || c.state == FileState::TooLarge;
        EXPECT_EQ(read.bytes, c.state == FileState::Regular ? c.bytesOrWhy : "");
        EXPECT_EQ(read.why, problem ? c.bytesOrWhy : read.why);
        const engine::FileProbe probed = engine::ProbeFile(path);
        // ProbeFile is given no limit, so a file too large to read is still Regular to it.
        EXPECT_EQ(probed.state, c.state == FileState::TooLarge ? FileState::Regular : c.state);
    }
    // Units are steps of 1024: 16 << 20 is 16 * 1024 * 1024 bytes, and 4096 is 4 * 1024. The 1000
    // below stays in bytes.
    EXPECT_EQ(engine::SizeText(16u << 20), "16 MB");
    EXPECT_EQ(engine::SizeText(4096), "4 KB");
    EXPECT_EQ(engine::SizeText(1000), "1000 bytes");
}

TEST_F(FileAccessTest, ALogIsOpenedOnlyAsARegularFileAndNeverThroughALink) {
    // The file does not exist yet, so opening it also creates it. The descriptor belongs to the
    // caller, who has to close it.
    const engine::Result<int> fd = engine::OpenForAppend(m_dir / "new.log");
    ASSERT_TRUE(fd) << fd.error();
    ::close(*fd);
    EXPECT_TRUE(fs::is_regular_file(m_dir / "new.log"));
    // For "zero" both reasons would fit, being a link to a device; the link is the one reported.
    const std::pair<const char*, const char*> refused[] = {
        {"link", "it is a symbolic link"},
        {"zero", "it is a symbolic link"},
        {"pipe", "not a regular file"},
        {"folder", "not a regular file"},
    };
    for (const auto& [name, expected] : refused) {
        SCOPED_TRACE(name);
        const engine::Result<int> refusal = engine::OpenForAppend(m_dir / name);
        EXPECT_FALSE(refusal);
        EXPECT_EQ(refusal.error(), expected);
    }
    std::ifstream in(m_dir / "ten");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "0123456789") << "nothing reached the link's target";
}

} // namespace
