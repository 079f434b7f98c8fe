#include "platform/render/Inflate.h"

#include <gtest/gtest.h>

#include <random>

#include "support/PictureBytes.h"

namespace {

using engine::Inflate;
using Status = engine::InflateStatus;

// Inputs of every kind zlib compresses differently: runs, text, noise, picture rows, and the
// empty input.
std::vector<std::pair<const char*, std::string>> Inputs() {
    std::mt19937 random(7);
    std::string noise(70000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::string text;
    while (text.size() < 100000)
        text += "the quick brown fox jumps over the lazy dog " + std::to_string(text.size());
    std::string rows;
    for (int y = 0; y < 300; ++y) {
        rows.push_back(static_cast<char>(y % 5));
        for (int x = 0; x < 1200; ++x)
            rows.push_back(static_cast<char>((x * y) >> 4));
    }
    return {{"empty", ""},  {"one byte", "x"}, {"zeros", std::string(1 << 20, '\0')},
            {"text", text}, {"noise", noise},  {"rows", rows}};
}

TEST(InflateTest, GivesBackWhatZlibPackedAtEveryLevelAndStrategy) {
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const auto& [name, raw] : Inputs())
        for (int level : {0, 1, 6, 9})
            for (int strategy : strategies) {
                SCOPED_TRACE(std::string(name) + " level " + std::to_string(level) + " strategy " +
                             std::to_string(strategy));
                const std::string stream = test::Zlib(raw, level, strategy);
                std::string out;
                EXPECT_EQ(Inflate(stream, raw.size(), out), Status::Complete);
                EXPECT_TRUE(out == raw);
                if (!raw.empty()) {
                    EXPECT_EQ(Inflate(stream, raw.size() - 1, out), Status::TooLarge);
                }
            }
}

TEST(InflateTest, StopsAtTheLimitOfAStreamThatUnpacksFarPastIt) {
    // 32 MB of zeros in 32 KB: unpacked only to the limit.
    const std::string bomb = test::Zlib(std::string(size_t{32} << 20, '\0'), 9);
    std::string out;
    EXPECT_EQ(Inflate(bomb, 40100, out), Status::TooLarge);
    EXPECT_LE(out.size(), 40100u);
}

TEST(InflateTest, RefusesWhatIsNotAWholeStream) {
    const std::string good = test::Zlib("hello hello hello hello", 9);
    const std::string stored = test::Zlib(std::string(100, 'a'), 0);
    std::string badCheck = good;
    badCheck.back() ^= 1;
    // A 256-byte window (header 08 1d) with a match 300 bytes back.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text.push_back(static_cast<char>('a' + (i * 7) % 26));
    const std::string far = test::Zlib(text + text, 9);
    const std::string farInSmallWindow = "\x08\x1d" + far.substr(2);
    // Dynamic and fixed blocks made bit by bit: each needs a fault of its own.
    auto with = [](std::string head, std::string_view body) { return head.append(body); };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 2)},
        {"not deflate", "\x79\x9c" + good.substr(2)},
        {"window too large", "\x88\x98" + good.substr(2)},
        {"header check fails", "\x78\x9d" + good.substr(2)},
        {"preset dictionary", "\x78\xbb" + good.substr(2)},
        {"cut short", good.substr(0, good.size() - 6)},
        {"no checksum", good.substr(0, good.size() - 4)},
        {"bytes after the end", good + std::string(1, '\0')},
        {"checksum wrong", badCheck},
        {"match outside the window", farInSmallWindow},
        {"stored length and its check differ", with(stored.substr(0, 5), std::string(2, '\0'))},
        {"stored block past the end", stored.substr(0, 50)},
        // 0x07: last block, reserved type 3.
        {"reserved block type", with("\x78\x01", "\x07")},
        // Fixed block: literal-length code 286 (11000110) does not exist.
        {"unknown length code", with("\x78\x01", "\x1b\x03")},
        // Fixed block: length 3 at distance 1 before any byte was made.
        {"distance before the start", with("\x78\x01", "\x03\x02\x00")},
        // Dynamic block, all 19 code-length codes 7 bits long: a code with room left over.
        {"incomplete code-length code",
         with("\x78\x01", "\x05\xe0\xff\xff\xff\xff\xff\xff\xff\xff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(Inflate(c.bytes, 1 << 20, out), Status::Damaged);
    }
}

} // namespace
