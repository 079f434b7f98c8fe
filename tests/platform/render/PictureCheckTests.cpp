/*
 * Checks the step that inspects a picture's structure before decoding and returns its format, size
 * and the bytes a decoder may be given. PNGs are expected back without the chunks their pixels do
 * not need, JPEGs cut off at their end marker. The tests build small files from chunks or
 * segments, pass them through the local CheckPicture, and compare either the returned bytes or a
 * fragment of the error. Most refusal cases start from a sound file and change one thing, so the
 * fragment points at the rule being tested.
 */
#include "platform/render/PictureCheck.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/PictureBytes.h"

namespace {

using engine::CheckedPicture;
using engine::PictureFormat;
using engine::PictureLimits;
using test::Png;
using test::Zlib;

// The check's answer split for the cases below: what the picture is into `out`, the reason
// into `error`.
bool CheckPicture(std::string_view bytes, const PictureLimits& limits, CheckedPicture& out,
                  std::string& error) {
    // On failure `out` keeps its earlier value, so tests that reuse one CheckedPicture may read it
    // only after a success.
    engine::Result<CheckedPicture> checked = engine::CheckPicture(bytes, limits);
    if (!checked) {
        error = checked.error();
        return false;
    }
    out = std::move(checked).value();
    return true;
}

// Each row takes one filter byte plus its pixels rounded up to whole bytes: 9 pixels at 1 bit need
// 1 + 2 bytes, so two rows make 6. Interlacing counts the rows of each pass separately, which
// makes 8 x 8 RGBA 271 bytes instead of 264.
TEST(PictureCheckTest, ImageDataSizeFollowsTheRowsOfEveryKindOfPicture) {
    struct Case {
        int w, h, depth, colour;
        bool interlaced;
        // Zero is the answer for a picture that cannot exist: colour type 5, a width of 0, or a
        // palette with 16-bit indices.
        size_t bytes;
    } cases[] = {
        {1, 1, 8, 6, false, 5},
        {100, 100, 8, 6, false, 40100},
        {9, 2, 1, 0, false, 2 * 3},
        {8, 1, 1, 0, false, 2},
        {3, 3, 16, 2, false, 3 * 19},
        {5, 1, 4, 3, false, 4},
        {2, 2, 8, 4, false, 2 * 5},
        // Adam7 on 1 x 1 has the first pass only; on 8 x 8 RGBA the passes are 1x1, 1x1,
        // 2x1, 2x2, 4x2, 4x4 and 8x4.
        {1, 1, 8, 6, true, 5},
        {8, 8, 8, 6, true, 5 + 5 + 9 + 2 * 9 + 2 * 17 + 4 * 17 + 4 * 33},
        {3, 3, 8, 5, false, 0},
        {0, 3, 8, 6, false, 0},
        {3, 3, 16, 3, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::PngImageDataSize(c.w, c.h, c.depth, c.colour, c.interlaced), c.bytes)
            << c.w << "x" << c.h << " depth " << c.depth << " colour " << c.colour;
}

TEST(PictureCheckTest, APngKeepsOnlyTheChunksOfItsPixels) {
    const std::string rows = Zlib(test::RgbaRows(4, 4, 0x11223344u));
    // Text, a colour profile and a time before the image data; text after it.
    const std::string noisy = Png({4, 4}, rows,
                                  {{"tEXt", "Title\0x"},
                                   {"zTXt", std::string("Comment\0\0", 9) + Zlib("hello")},
                                   {"iCCP", std::string("p\0\0", 3) + Zlib("profile")},
                                   {"tIME", std::string(7, '\1')}},
                                  {{"tEXt", "After\0y"}});
    CheckedPicture checked;
    std::string error;
    ASSERT_TRUE(CheckPicture(noisy, PictureLimits{}, checked, error)) << error;
    EXPECT_EQ(checked.format, PictureFormat::Png);
    EXPECT_EQ(checked.width, 4);
    EXPECT_EQ(checked.height, 4);
    // Compared byte for byte with a file built without the extra chunks, so a leftover chunk or a
    // change to the image data would show.
    EXPECT_EQ(checked.decodable, Png({4, 4}, rows));

    // A palette picture keeps its palette and its transparency.
    const std::string palette = std::string("\xff\0\0\0\xff\0", 6);
    const std::string transparency = std::string("\x80", 1);
    // The palette has two entries and the transparency one, which PNG allows: entries past the end
    // of tRNS are opaque. The row is a filter byte followed by the indices 0 and 1.
    const std::string paletted = Png({2, 1, 8, 3}, Zlib(std::string("\0\0\1", 3)),
                                     {{"PLTE", palette}, {"tRNS", transparency}});
    ASSERT_TRUE(CheckPicture(paletted, PictureLimits{}, checked, error)) << error;
    EXPECT_EQ(checked.decodable, paletted);

    // Transparency that does not fit the picture is left out: a grey level past 4 bits, a
    // colour key of the wrong size, more entries than the palette has.
    struct Case {
        const char* name;
        test::PngHeader header;
        std::string imageData;
        std::string palette;
        // Why each does not fit: level 16 is past the 15 that 4 bits can hold, a colour key needs
        // six bytes and has two, and three alphas meet a palette of two entries.
        std::string transparency;
    } cases[] = {
        {"grey level past the depth",
         {2, 1, 4, 0},
         Zlib(std::string(2, '\0')),
         "",
         std::string("\0\x10", 2)},
        {"colour key of a grey picture's size",
         {1, 1, 8, 2},
         Zlib(std::string(4, '\0')),
         "",
         std::string(2, '\0')},
        {"more entries than the palette",
         {2, 1, 8, 3},
         Zlib(std::string("\0\0\1", 3)),
         palette,
         std::string(3, '\x80')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> chunks;
        if (!c.palette.empty())
            chunks.emplace_back("PLTE", c.palette);
        // Built before tRNS is added, so it is the same picture without that chunk. The misfit
        // must be dropped and the picture still accepted.
        const std::string without = Png(c.header, c.imageData, chunks);
        chunks.emplace_back("tRNS", c.transparency);
        ASSERT_TRUE(
            CheckPicture(Png(c.header, c.imageData, chunks), PictureLimits{}, checked, error))
            << error;
        EXPECT_EQ(checked.decodable, without);
    }
}

TEST(PictureCheckTest, APngIsRefusedBeforeAnyDecoderSeesIt) {
    const test::PngHeader small{4, 4};
    const std::string rows = Zlib(test::RgbaRows(4, 4, 0x11223344u));
    std::string badCrc = Png(small, rows);
    // The signature takes 8 bytes, the length and type 8 more, and the header's data 13, so its
    // checksum fills bytes 29 to 32. Flipping a bit at 30 spoils the checksum and leaves the
    // header's values intact.
    badCrc[30] ^= 1;
    // Sizes are chosen so that the intended fault is the one met. The unknown filter case has
    // three good rows of 17 bytes and a fourth of 1 + 16, exactly the 68 expected, so its length
    // is right and only filter 5 is wrong, as PNG defines 0 to 4. The short case stops at 51
    // bytes.
    struct Case {
        const char* name;
        std::string bytes;
        const char* errorFragment;
    } cases[] = {
        {"signature only", Png(small, rows).substr(0, 8), "damaged PNG"},
        {"cut off", Png(small, rows).substr(0, 60), "damaged PNG"},
        {"checksum wrong", badCrc, "damaged PNG"},
        // The header's size is read first: nothing after it matters.
        {"wider than the limit", Png({513, 1}, "junk"), "513x1 is outside 1 to 512"},
        {"taller than the limit", Png({1, 100000}, "junk"), "1x100000 is outside 1 to 512"},
        {"empty", Png({0, 4}, rows), "0x4 is outside"},
        {"no header first", Png(small, rows).substr(0, 8) + test::PngChunk("IDAT", rows),
         "damaged PNG"},
        {"depth not of its colour type", Png({4, 4, 4, 6}, rows), "damaged PNG"},
        {"image data in two runs",
         Png(small, rows.substr(0, 10), {}, {{"tEXt", "a\0b"}, {"IDAT", rows.substr(10)}}),
         "damaged PNG"},
        {"unknown critical chunk", Png(small, rows, {{"QUUX", "?"}}), "critical chunk"},
        {"palette picture without a palette", Png({2, 1, 8, 3}, Zlib(std::string(3, '\0'))),
         "damaged PNG"},
        {"palette in a grey picture",
         Png({1, 1, 8, 0}, Zlib(std::string(2, '\0')), {{"PLTE", "abc"}}), "damaged PNG"},
        {"image data short", Png(small, Zlib(test::RgbaRows(4, 3, 0))), "damaged PNG"},
        {"image data not a stream", Png(small, "not zlib"), "damaged PNG"},
        {"unknown row filter",
         Png(small, Zlib(test::RgbaRows(4, 3, 0) + "\5" + std::string(16, 'x'))), "damaged PNG"},
        // 4 x 4 RGBA rows are 68 bytes; a megabyte of image data is refused, not unpacked.
        {"image data inflates past the picture", Png(small, Zlib(std::string(1 << 20, '\0'))),
         "inflates to more than 68 bytes"},
        {"one byte too many", Png(small, Zlib(test::RgbaRows(4, 4, 0) + "x")),
         "inflates to more than 68 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedPicture checked;
        std::string error;
        EXPECT_FALSE(CheckPicture(c.bytes, PictureLimits{}, checked, error));
        EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
    }
}

using test::JpegSegment;

// A frame header of one component, of a chosen kind.
std::string Frame(unsigned char marker, int width, int height) {
    // A frame header stores height before width, high byte first, the reverse of the parameter
    // order. For 300 x 200 the four bytes are 00 c8 01 2c. Before them comes the 8-bit precision;
    // after them one component with its id, sampling and table number.
    return JpegSegment(marker,
                       std::string{8, static_cast<char>(height >> 8),
                                   static_cast<char>(height & 0xff), static_cast<char>(width >> 8),
                                   static_cast<char>(width & 0xff), 1, 1, 0x11, 0});
}

// The scan header names one component, id 1, and covers coefficients 0 to 63. The explicit length
// of 6 keeps its zero bytes, which would otherwise end the string early.
const std::string SCAN =
    JpegSegment(0xda, std::string("\1\1\0\0\x3f\0", 6)) + "\x12\xff\x00\x34\xff\xd0\x56";

TEST(PictureCheckTest, AJpegIsWalkedToItsEndAndMeasured) {
    const std::string soi = "\xff\xd8";
    const std::string eoi = "\xff\xd9";
    CheckedPicture checked;
    std::string error;
    // A frame of 300 x 200 found past other segments; what follows the end is cut off.
    const std::string jpeg = soi + JpegSegment(0xe0, "JFIF") + JpegSegment(0xfe, "comment") +
                             Frame(0xc2, 300, 200) + SCAN + SCAN + eoi;
    ASSERT_TRUE(CheckPicture(jpeg + "trailing bytes", PictureLimits{}, checked, error)) << error;
    EXPECT_EQ(checked.format, PictureFormat::Jpeg);
    EXPECT_EQ(checked.width, 300);
    EXPECT_EQ(checked.height, 200);
    // Unlike a PNG, a JPEG keeps its application and comment segments. Just the bytes after the
    // end marker are gone.
    EXPECT_EQ(checked.decodable, jpeg);
    ASSERT_TRUE(CheckPicture(test::RedJpeg(), PictureLimits{}, checked, error)) << error;
    EXPECT_EQ(checked.width, 6);

    std::string scans;
    // One more than the default limit of 64. The same scans are used again below with the limit
    // raised to 65.
    for (int i = 0; i < 65; ++i)
        scans += SCAN;
    // A frame header, then something that is not a JPEG's next segment: an SVG, say.
    const std::string svg = soi +
                            "\xff\xc0\x01\x11\x08\x01\x10\x01\x10\x03\x01\x22\x01\x02"
                            "\x11\x01\x03\x11\x01<svg width=\"20000\" height=\"20000\">" +
                            std::string(300, ' ') + "</svg>";
    // The SVG case declares a segment of 0x111 = 273 bytes. Counted from offset 4 it ends at 277,
    // among the blanks inside the SVG, where no marker stands. Known but unhandled frame kinds
    // (0xc3, 0xc9) must be reported as unsupported, while the unknown marker 0xf7 counts as
    // damage.
    struct Case {
        const char* name;
        std::string bytes;
        const char* errorFragment;
    } cases[] = {
        {"start only", soi + "\xff", "damaged JPEG"},
        {"another picture after the frame header", svg, "damaged JPEG"},
        {"no frame before the scan", soi + SCAN + eoi, "damaged JPEG"},
        {"no scan", soi + Frame(0xc0, 8, 8) + eoi, "damaged JPEG"},
        {"no end", soi + Frame(0xc0, 8, 8) + SCAN, "damaged JPEG"},
        {"two frames", soi + Frame(0xc0, 8, 8) + Frame(0xc0, 8, 8) + SCAN + eoi, "damaged JPEG"},
        {"segment past the end", soi + Frame(0xc0, 8, 8).substr(0, 8), "damaged JPEG"},
        {"too many scans", soi + Frame(0xc2, 8, 8) + scans + eoi, "more than 64 scans"},
        {"too wide", soi + Frame(0xc0, 513, 8) + SCAN + eoi, "513x8 is outside"},
        {"height left to a later marker", soi + Frame(0xc0, 8, 0) + SCAN + eoi, "8x0 is outside"},
        {"lossless", soi + Frame(0xc3, 8, 8) + SCAN + eoi, "unsupported JPEG"},
        {"arithmetic coding", soi + Frame(0xc9, 8, 8) + SCAN + eoi, "unsupported JPEG"},
        {"unknown marker", soi + JpegSegment(0xf7, "x") + Frame(0xc0, 8, 8) + SCAN + eoi,
         "damaged JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CheckPicture(c.bytes, PictureLimits{}, checked, error));
        EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
    }
    PictureLimits moreScans;
    // Exactly as many scans as allowed must pass, so the limit is inclusive and the refusal above
    // came from the count alone.
    moreScans.maxJpegScans = 65;
    EXPECT_TRUE(CheckPicture(soi + Frame(0xc2, 8, 8) + scans + eoi, moreScans, checked, error))
        << error;
}

// A JPEG is recognised by three bytes, ff d8 ff. Here ff d8 fe is not a picture at all, while ff
// d8 ff alone, in the test above, is already a damaged JPEG.
TEST(PictureCheckTest, OnlyPngAndJpegAreTaken) {
    for (const std::string& bytes :
         {std::string(), std::string("<svg width=\"20000\" height=\"20000\"/>"),
          std::string("GIF89a\x01\0\x01\0\0\0\0;", 13), std::string("\xff\xd8\xfe", 3),
          std::string("BM") + std::string(60, '\0'), std::string("RIFF\0\0\0\0WEBPVP8 ", 16)}) {
        CheckedPicture checked;
        std::string error;
        EXPECT_FALSE(CheckPicture(bytes, PictureLimits{}, checked, error));
        // The whole message is compared, since no input here may get as far as being called a
        // damaged PNG or JPEG.
        EXPECT_EQ(error, "not a PNG or JPEG picture");
    }
}

} // namespace
