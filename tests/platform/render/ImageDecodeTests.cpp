#include "platform/render/ImageDecode.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/render/Png.h"

namespace {

// A 6 x 4 pure red baseline JPEG.
const char* RED_JPEG_HEX =
    "ffd8ffe000104a46494600010100000100010000ffdb00430003020203020203030303040303040508050504"
    "04050a070706080c0a0c0c0b0a0b0b0d0e12100d0e110e0b0b1016101113141515150c0f1718161418121415"
    "14ffdb00430103040405040509050509140d0b0d141414141414141414141414141414141414141414141414"
    "1414141414141414141414141414141414141414141414141414ffc000110800040006030111000211010311"
    "01ffc40014000100000000000000000000000000000008ffc400141001000000000000000000000000000000"
    "00ffc4001501010100000000000000000000000000000709ffc4001411010000000000000000000000000000"
    "0000ffda000c03010002110311003f003a03154dffd9";

std::string FromHex(const char* hex) {
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return bytes;
}

std::string PngBytes(const engine::Image& image) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tilvara_decode_" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(engine::SavePng(image, path.string()));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

TEST(ImageDecodeTest, PngKeepsEveryPixelWithStraightAlpha) {
    engine::Image source(5, 3, engine::Image::Pack(10, 20, 30, 255));
    source.SetPixel(0, 0, engine::Image::Pack(255, 0, 0, 255));
    source.SetPixel(4, 2, engine::Image::Pack(0, 200, 100, 128));
    source.SetPixel(2, 1, engine::Image::Pack(0, 0, 0, 0));
    engine::Image decoded;
    std::string error;
    ASSERT_TRUE(engine::DecodeImage(PngBytes(source), decoded, error)) << error;
    ASSERT_EQ(decoded.width(), 5);
    ASSERT_EQ(decoded.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(decoded.GetPixel(x, y), source.GetPixel(x, y)) << x << "," << y;
}

TEST(ImageDecodeTest, JpegIsOpaque) {
    engine::Image decoded;
    std::string error;
    ASSERT_TRUE(engine::DecodeImage(FromHex(RED_JPEG_HEX), decoded, error)) << error;
    EXPECT_EQ(decoded.width(), 6);
    EXPECT_EQ(decoded.height(), 4);
    const uint32_t p = decoded.GetPixel(3, 2);
    EXPECT_GT(engine::Image::Red(p), 240u);
    EXPECT_LT(engine::Image::Green(p), 16u);
    EXPECT_LT(engine::Image::Blue(p), 16u);
    EXPECT_EQ(engine::Image::Alpha(p), 255u);
}

TEST(ImageDecodeTest, AnythingElseIsRefusedWithAReason) {
    const std::string png = PngBytes(engine::Image(8, 8, engine::Image::Pack(1, 2, 3, 255)));
    std::string huge = png;
    huge[16] = 0; // width 0x00010008: far past the side limit
    huge[17] = 1;
    const std::string jpeg = FromHex(RED_JPEG_HEX);
    // A text chunk with a wrong checksum after the header: the PNG decoder itself only warns
    // about a damaged chunk it can do without.
    const std::string badText =
        png.substr(0, 33) + std::string("\0\0\0\x05tEXta\0bcd\0\0\0\0", 17) + png.substr(33);
    struct Case {
        const char* name;
        std::string bytes;
        const char* errorFragment;
    } cases[] = {
        {"empty", "", "not a PNG or JPEG"},
        {"text", "<html>not found</html>", "not a PNG or JPEG"},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "not a PNG or JPEG"},
        {"png signature only", png.substr(0, 8), "damaged PNG"},
        {"truncated png", png.substr(0, 40), "damaged PNG"},
        {"bad checksum", png.substr(0, 30) + "\x00" + png.substr(31), "damaged PNG"},
        {"bad checksum in a text chunk", badText, "damaged PNG"},
        // Cut off after a chunk with a wrong checksum: the decoder never came back from it.
        {"cut off after a bad chunk",
         FromHex("89504e470d0a1a0a0000000d494844520000000200000002080600000072b60d24"
                 "0000001174524e53789c63f8dfc0f01f8419600c005aca09f9efae6aa10082"),
         "damaged PNG"},
        {"png too large", huge, "outside 1 to 4096"},
        {"jpeg start only", jpeg.substr(0, 3), "damaged JPEG"},
        {"jpeg without frame", jpeg.substr(0, 20) + "\xff\xd9", "damaged JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image out(2, 2);
        std::string error;
        EXPECT_FALSE(engine::DecodeImage(c.bytes, out, error));
        EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
        EXPECT_EQ(out.width(), 2);
    }
}

} // namespace
