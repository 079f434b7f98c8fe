#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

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
