/*
 * Runs the picture decoder on PNG and JPEG bytes and checks pixels, refusals, time limits and use
 * from several threads. Each test builds its bytes in memory or through PngBytes, then calls the
 * local DecodePicture, which splits the engine's Result into a picture or an error text. Refusals
 * are matched on that text, so a case cannot pass by failing for another reason. The tests share
 * no variables.
 */
#include "platform/render/ImageDecode.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "platform/render/Png.h"
#include "support/PictureBytes.h"

namespace {

using engine::Image;
using engine::PictureLimits;

// The decode's answer split for the cases below: the picture into `out`, the reason into
// `error`.
bool DecodePicture(std::string_view bytes, const PictureLimits& limits, Image& out,
                   std::string& error, const std::atomic<bool>* stop = nullptr) {
    // `out` is assigned on success and `error` on failure, and the other one is left alone. The
    // tests that look at `out` after a refusal depend on this.
    engine::Result<Image> decoded = engine::DecodePicture(bytes, limits, stop);
    if (!decoded) {
        error = decoded.error();
        return false;
    }
    out = std::move(decoded).value();
    return true;
}

// Makes the bytes by saving to a temporary file and reading it back. The process id in the name
// keeps test processes running side by side apart, but two threads of one process would share the
// file. A failed save is recorded without ending the test.
std::string PngBytes(const Image& image) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tilvara_decode_" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(engine::SavePng(image, path.string()));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

TEST(ImageDecodeTest, PngKeepsEveryPixelWithStraightAlpha) {
    Image source(5, 3, Image::Pack(10, 20, 30, 255));
    source.SetPixel(0, 0, Image::Pack(255, 0, 0, 255));
    // Half-transparent green shows that colours are not multiplied by alpha: 200 at alpha 128
    // would otherwise come back as about 100.
    source.SetPixel(4, 2, Image::Pack(0, 200, 100, 128));
    source.SetPixel(2, 1, Image::Pack(0, 0, 0, 0));
    Image decoded;
    std::string error;
    ASSERT_TRUE(DecodePicture(PngBytes(source), PictureLimits{}, decoded, error)) << error;
    ASSERT_EQ(decoded.width(), 5);
    ASSERT_EQ(decoded.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(decoded.GetPixel(x, y), source.GetPixel(x, y)) << x << "," << y;
}

// Rows are packed by hand, each led by a filter byte of 0. At 1 bit, nine pixels need two bytes:
// 0x80 makes the first white, and the top bit of 0x00 makes the ninth black. The 16-bit level
// 0x10ff must give 0x10, its high byte, where rounding would give 0x11. The palette case gives one
// alpha for two entries, so the second stays opaque.
TEST(ImageDecodeTest, EveryKindOfPngDecodesToItsColours) {
    const std::string palette("\x10\x20\x30\xf0\xe0\xd0", 6);
    struct Case {
        const char* name;
        test::PngHeader header;
        std::string rows;
        std::vector<std::pair<std::string, std::string>> chunks;
        uint32_t first; // the top left pixel, 0xAARRGGBB
        uint32_t last;  // the bottom right one
    } cases[] = {
        {"grey, 1 bit", {9, 1, 1, 0}, std::string("\0\x80\x00", 3), {}, 0xffffffffu, 0xff000000u},
        {"grey, 16 bits",
         {1, 2, 16, 0},
         std::string("\0\x80\x00\0\x10\xff", 6),
         {},
         0xff808080u,
         0xff101010u},
        {"grey and alpha",
         {2, 1, 8, 4},
         std::string("\0\x40\x80\xff\xff", 5),
         {},
         0x80404040u,
         0xffffffffu},
        {"colour, 16 bits",
         {1, 1, 16, 2},
         std::string("\0\x12\x00\x34\x00\x56\x00", 7),
         {},
         0xff123456u,
         0xff123456u},
        {"palette with translucency",
         {2, 1, 4, 3},
         std::string("\0\x01", 2),
         {{"PLTE", palette}, {"tRNS", std::string("\x40", 1)}},
         0x40102030u,
         0xfff0e0d0u},
        {"RGBA, interlaced", {3, 3, 8, 6, true}, "", {}, 0x80c0b0a0u, 0x80c0b0a0u},
    };
    // An interlaced flat picture: each pass's rows of the one colour.
    // On 3 x 3 the second and third of Adam7's passes are empty.
    for (const auto& pass : {std::pair{1, 1}, {1, 1}, {2, 1}, {1, 2}, {3, 1}})
        cases[5].rows += test::RgbaRows(pass.first, pass.second, 0xc0b0a080u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image decoded;
        std::string error;
        ASSERT_TRUE(DecodePicture(test::Png(c.header, test::Zlib(c.rows), c.chunks),
                                  PictureLimits{}, decoded, error))
            << error;
        ASSERT_EQ(decoded.width(), c.header.width);
        ASSERT_EQ(decoded.height(), c.header.height);
        EXPECT_EQ(decoded.GetPixel(0, 0), c.first);
        // The interlaced rows were written as red, green, blue, alpha (0xc0b0a080), while pixels
        // are read with alpha on top, hence 0x80c0b0a0.
        EXPECT_EQ(decoded.GetPixel(c.header.width - 1, c.header.height - 1), c.last);
    }
}

TEST(ImageDecodeTest, JpegIsOpaque) {
    Image decoded;
    std::string error;
    ASSERT_TRUE(DecodePicture(test::RedJpeg(), PictureLimits{}, decoded, error)) << error;
    EXPECT_EQ(decoded.width(), 6);
    EXPECT_EQ(decoded.height(), 4);
    // JPEG is lossy, so the colours get a margin. Alpha is not stored in the file and must be
    // exactly 255.
    const uint32_t p = decoded.GetPixel(3, 2);
    EXPECT_GT(Image::Red(p), 240u);
    EXPECT_LT(Image::Green(p), 16u);
    EXPECT_LT(Image::Blue(p), 16u);
    EXPECT_EQ(Image::Alpha(p), 255u);
}

TEST(ImageDecodeTest, AProgressiveJpegDecodes) {
    Image decoded;
    std::string error;
    ASSERT_TRUE(DecodePicture(test::GreyProgressiveJpeg(24, 16), PictureLimits{}, decoded, error))
        << error;
    EXPECT_EQ(decoded.width(), 24);
    EXPECT_EQ(decoded.height(), 16);
    // The bottom right pixel is read because it is filled only if the last row and column were
    // decoded.
    EXPECT_EQ(decoded.GetPixel(23, 15), Image::Pack(128, 128, 128, 255));
}

TEST(ImageDecodeTest, ARefusedPictureLeavesTheImageAsItWas) {
    const std::string jpeg = test::RedJpeg();
    // The JPEG's own frame header, then an SVG inside that segment: never drawn as one.
    const std::string svgInJpeg = "\xff\xd8\xff\xc0\x01\x11\x08\x01\x10\x01\x10\x03\x01\x22\x01"
                                  "\x02\x11\x01\x03\x11\x01<svg width=\"20000\" height=\"20000\">"
                                  "<rect width=\"100%\" height=\"100%\"/></svg>";
    // Whole as a file, but its first component names a quantisation table it never gives:
    // the decoder itself refuses it.
    std::string noTable = jpeg;
    // Counted from the marker: two bytes of marker, two of length, one of precision, four of size
    // and one component count put the first component at 10. Its id and sampling come first, so
    // its table number is at 12.
    noTable[noTable.find("\xff\xc0") + 12] = 3;
    struct Case {
        const char* name;
        std::string bytes;
        const char* errorFragment;
    } cases[] = {
        {"not a picture", "<html>not found</html>", "not a PNG or JPEG"},
        {"an SVG behind a JPEG's start", svgInJpeg, "damaged JPEG"},
        {"too large", test::FlatPng(600, 10), "600x10 is outside 1 to 512"},
        {"refused by the decoder", noTable, "cannot decode the picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case describes a picture 2 wide, so a width still 2 afterwards shows that the refusal
        // did not replace the image.
        Image out(2, 2);
        std::string error;
        EXPECT_FALSE(DecodePicture(c.bytes, PictureLimits{}, out, error));
        EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
        EXPECT_EQ(out.width(), 2);
    }
}

TEST(ImageDecodeTest, ADecodeEndsAtItsTimeLimitOrWhenStopped) {
    const std::string png = test::FlatPng(64, 64);
    Image out;
    std::string error;
    PictureLimits noTime;
    noTime.maxSeconds = 0;
    EXPECT_FALSE(DecodePicture(png, noTime, out, error));
    EXPECT_EQ(error, "decoding took longer than 0 s");
    // Set before the call, so the result does not depend on timing between threads.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(DecodePicture(png, PictureLimits{}, out, error, &stop));
    EXPECT_EQ(error, "the decode was stopped");
    EXPECT_TRUE(out.empty());
    // 5,000 passes over a 512 x 512 picture take a tenth of a second or more: the decoder's
    // reads stop once a limit of 20 ms has passed.
    PictureLimits slow;
    // The default allows 64 scans. Without this raise the 5,000 scans would be refused for their
    // number before the time limit could matter.
    slow.maxJpegScans = 10000;
    slow.maxSeconds = 0.02;
    EXPECT_FALSE(DecodePicture(test::GreyProgressiveJpeg(512, 512, 5000), slow, out, error));
    EXPECT_EQ(error, "decoding took longer than 0.02 s");
    const std::atomic<bool> go{false};
    EXPECT_TRUE(DecodePicture(png, PictureLimits{}, out, error, &go)) << error;
}

TEST(ImageDecodeTest, PicturesDecodeOnSeveralThreadsAtOnce) {
    const std::string png = test::FlatPng(200, 200, 0x10203040u);
    const std::string jpeg = test::RedJpeg();
    std::vector<std::thread> threads;
    // Each thread writes its own element, and the joins come before the reads, so no lock is
    // needed. A std::vector<bool> would pack the flags into shared bytes and make these writes
    // race.
    bool ok[8] = {};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            Image out;
            std::string error;
            ok[i] = DecodePicture(i % 2 ? png : jpeg, PictureLimits{}, out, error) &&
                    out.width() == (i % 2 ? 200 : 6);
        });
    for (std::thread& t : threads)
        t.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
}

} // namespace
