#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/services/AppendFile.h"

namespace {

namespace fs = std::filesystem;

std::uintmax_t SizeOf(const fs::path& file) {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(file, missing);
    return missing ? 0 : size;
}

// Two writers on one file (both analytics stand-ins write analytics.jsonl): the file and its
// one older copy stay near the limit, and no line is split or lost from the newest file.
TEST(AppendFileTest, RotatesToOneOlderFileAtTheLimitWithTwoWriters) {
    const fs::path dir =
        fs::temp_directory_path() / ("tilvara-append-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "analytics.jsonl";
    fs::path older = file;
    older += ".1";
    constexpr long LIMIT = 1000;
    {
        engine::AppendFile first(file, LIMIT);
        engine::AppendFile second(file, LIMIT);
        const std::string line(49, 'x'); // 50 bytes with its newline
        for (int i = 0; i < 200; ++i) {
            (i % 2 ? second : first).AppendLine(line);
            EXPECT_LE(SizeOf(file), static_cast<std::uintmax_t>(LIMIT));
        }
    }
    EXPECT_EQ(SizeOf(older), static_cast<std::uintmax_t>(LIMIT));
    EXPECT_GT(SizeOf(file), 0u);
    std::ifstream in(file);
    std::string text;
    int lines = 0;
    while (std::getline(in, text)) {
        EXPECT_EQ(text.size(), 49u);
        ++lines;
    }
    EXPECT_EQ(static_cast<std::uintmax_t>(lines) * 50, SizeOf(file));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u);
    fs::remove_all(dir);
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path Scratch(const char* name) {
    const fs::path dir = fs::temp_directory_path() /
                         ("tilvara-append-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A full disk (here a file size limit, which root meets too): the line that does not fit is
// cut off again, one error line says so, and the lines resume once there is room.
TEST(AppendFileTest, ALineThatDoesNotFitIsDroppedWholeAndWritingResumes) {
    const fs::path dir = Scratch("full");
    const fs::path file = dir / "crash.log";
    const std::string line(299, 'x'); // 300 bytes with its newline
    engine::AppendFile log(file);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit smallLimit = oldLimit;
    smallLimit.rlim_cur = 1000;
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    engine::Log::ClearRecent();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &smallLimit), 0);
    for (char c : {'a', 'b', 'c', 'd', 'e'})
        log.AppendLine(std::string(299, c)); // the fourth would end at 1200
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::signal(SIGXFSZ, oldHandler);
    const std::vector<std::string> failing = engine::Log::RecentLines();
    log.AppendLine(std::string(299, 'f'));

    EXPECT_EQ(ReadAll(file), std::string(299, 'a') + "\n" + std::string(299, 'b') + "\n" +
                                 std::string(299, 'c') + "\n" + std::string(299, 'f') + "\n");
    ASSERT_EQ(failing.size(), 1u) << "one line while it fails";
    EXPECT_NE(failing[0].find(file.string()), std::string::npos);
    EXPECT_NE(failing[0].find("File too large"), std::string::npos);
    EXPECT_TRUE(engine::Log::Contains("works again"));
    fs::remove_all(dir);
}

// Lines go only into the game's own regular file: a link (to any file), a pipe or a folder in
// its place is refused, without waiting and without writing through it.
TEST(AppendFileTest, ALinkAPipeOrAFolderInItsPlaceIsRefused) {
    const fs::path dir = Scratch("refused");
    const fs::path standIn = dir / "passwd";
    std::ofstream(standIn) << "root:x:0:0\n";
    const struct {
        const char* name;
        void (*make)(const fs::path& file, const fs::path& standIn);
        const char* why;
    } cases[] = {
        {"a link to a file",
         [](const fs::path& f, const fs::path& other) { fs::create_symlink(other, f); },
         "symbolic link"},
        {"a dangling link",
         [](const fs::path& f, const fs::path&) { fs::create_symlink("nowhere", f); },
         "symbolic link"},
        {"a named pipe", [](const fs::path& f, const fs::path&) { ::mkfifo(f.c_str(), 0644); },
         "not a regular file"},
        {"a folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); },
         "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "analytics.jsonl";
        c.make(file, standIn);
        const fs::file_type before = fs::symlink_status(file).type();
        engine::Log::ClearRecent();
        {
            engine::AppendFile log(file);
            log.AppendLine("{\"event\":\"a\"}");
            log.AppendLine("{\"event\":\"b\"}");
        }
        EXPECT_EQ(engine::Log::RecentLines().size(), 1u);
        EXPECT_TRUE(engine::Log::Contains(c.why));
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        EXPECT_EQ(ReadAll(standIn), "root:x:0:0\n");
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
        fs::remove_all(file);
    }
}

// The game's own log files (analytics.jsonl, crash.log) keep the default limit: a file turns
// into "<name>.1" once one more line would take it past a mebibyte.
TEST(AppendFileTest, TheGamesLogFilesRotateAtOneMebibyte) {
    const fs::path dir =
        fs::temp_directory_path() / ("tilvara-append-mib-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "crash.log";
    fs::path older = file;
    older += ".1";
    {
        engine::AppendFile log(file);
        const std::string line(1023, 'x'); // 1 KiB with its newline
        for (int i = 0; i < 1024; ++i)
            log.AppendLine(line);
        EXPECT_EQ(SizeOf(file), 1048576u) << "a mebibyte exactly, still one file";
        EXPECT_FALSE(fs::exists(older));
        log.AppendLine(line);
    }
    EXPECT_EQ(SizeOf(older), 1048576u);
    EXPECT_EQ(SizeOf(file), 1024u);
    fs::remove_all(dir);
}

} // namespace
