// Picture files made byte by byte for the tests of the picture checks and decoders: PNG chunks
// with their checksums, zlib streams, and a small JPEG.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test {

inline std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// A 6 x 4 pure red baseline JPEG: its frame header, one scan, its end.
inline const char* const RED_JPEG_HEX =
    "ffd8ffe000104a46494600010100000100010000ffdb00430003020203020203030303040303040508050504"
    "04050a070706080c0a0c0c0b0a0b0b0d0e12100d0e110e0b0b1016101113141515150c0f1718161418121415"
    "14ffdb00430103040405040509050509140d0b0d141414141414141414141414141414141414141414141414"
    "1414141414141414141414141414141414141414141414141414ffc000110800040006030111000211010311"
    "01ffc40014000100000000000000000000000000000008ffc400141001000000000000000000000000000000"
    "00ffc4001501010100000000000000000000000000000709ffc4001411010000000000000000000000000000"
    "0000ffda000c03010002110311003f003a03154dffd9";

inline std::string RedJpeg() {
    return FromHex(RED_JPEG_HEX);
}

inline std::string BigEndian32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

inline std::string PngChunk(std::string_view type, std::string_view data) {
    std::string body = std::string(type) + std::string(data);
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return BigEndian32(static_cast<uint32_t>(data.size())) + body + BigEndian32(crc);
}

// `raw` through zlib at `level` with `strategy`.
inline std::string Zlib(std::string_view raw, int level = 9, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy);
    std::string out(deflateBound(&z, static_cast<uLong>(raw.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct PngHeader {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colourType = 6;
    bool interlaced = false;
};

inline std::string IhdrData(const PngHeader& h) {
    return BigEndian32(static_cast<uint32_t>(h.width)) +
           BigEndian32(static_cast<uint32_t>(h.height)) +
           std::string{static_cast<char>(h.bitDepth), static_cast<char>(h.colourType), 0, 0,
                       static_cast<char>(h.interlaced ? 1 : 0)};
}

// A PNG of header `h` and zlib stream `imageData`, with `before` chunks between its header
// and its image data and `after` chunks between the image data and its end.
inline std::string Png(const PngHeader& h, std::string_view imageData,
                       const std::vector<std::pair<std::string, std::string>>& before = {},
                       const std::vector<std::pair<std::string, std::string>>& after = {}) {
    std::string out = "\x89PNG\r\n\x1a\n";
    out += PngChunk("IHDR", IhdrData(h));
    for (const auto& [type, data] : before)
        out += PngChunk(type, data);
    out += PngChunk("IDAT", imageData);
    for (const auto& [type, data] : after)
        out += PngChunk(type, data);
    return out + PngChunk("IEND", "");
}

// The rows of a w x h picture of 8-bit RGBA in one colour, each with filter byte 0.
inline std::string RgbaRows(int w, int h, uint32_t rgba) {
    std::string row(1, '\0');
    for (int x = 0; x < w; ++x)
        row += BigEndian32(rgba);
    std::string rows;
    for (int y = 0; y < h; ++y)
        rows += row;
    return rows;
}

// A w x h picture of 8-bit RGBA, all of colour `rgba` (0xRRGGBBAA).
inline std::string FlatPng(int w, int h, uint32_t rgba = 0x336699ffu) {
    return Png({w, h}, Zlib(RgbaRows(w, h, rgba)));
}

// A JPEG segment: marker, length, payload.
inline std::string JpegSegment(unsigned char marker, std::string_view payload) {
    const size_t length = payload.size() + 2;
    return std::string{'\xff', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xff)} +
           std::string(payload);
}

// Entropy-coded data: bits from the top down, a zero byte stuffed after every FF.
class JpegBits {
public:
    void Put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            m_Byte = static_cast<uint8_t>((m_Byte << 1) | ((value >> i) & 1u));
            if (++m_Count == 8) {
                m_Out.push_back(static_cast<char>(m_Byte));
                if (m_Byte == 0xff)
                    m_Out.push_back('\0');
                m_Byte = 0;
                m_Count = 0;
            }
        }
    }
    std::string Finish() {
        while (m_Count != 0)
            Put(1, 1);
        return m_Out;
    }

private:
    std::string m_Out;
    uint8_t m_Byte = 0;
    int m_Count = 0;
};

// A flat grey progressive JPEG of one component: a DC scan, then the whole AC band in one
// scan given `repeats` times; each repeat is a pass over every block that a decoder takes as
// a first scan of that band.
inline std::string GreyProgressiveJpeg(int width, int height, int repeats = 1) {
    const int blocks = ((width + 7) / 8) * ((height + 7) / 8);
    std::string out = "\xff\xd8";
    out += JpegSegment(0xdb, std::string(1, '\0') + std::string(64, '\1'));
    out += JpegSegment(0xc2,
                       std::string{8, static_cast<char>(height >> 8),
                                   static_cast<char>(height & 0xff), static_cast<char>(width >> 8),
                                   static_cast<char>(width & 0xff), 1, 1, 0x11, 0});
    // DC: one symbol (difference 0) of one bit. AC: end-of-block runs EOB14 (one bit) and
    // EOB0 to EOB13 (five bits each).
    std::string dcTable = std::string{0x00, 1} + std::string(15, '\0') + std::string(1, '\0');
    out += JpegSegment(0xc4, dcTable);
    std::string acTable = std::string{0x10, 1, 0, 0, 0, 14} + std::string(11, '\0');
    acTable.push_back(static_cast<char>(0xe0));
    for (int n = 0; n < 14; ++n)
        acTable.push_back(static_cast<char>(n << 4));
    out += JpegSegment(0xc4, acTable);
    JpegBits dc;
    for (int i = 0; i < blocks; ++i)
        dc.Put(0, 1);
    out += JpegSegment(0xda, std::string("\1\1\0\0\0\0", 6)) + dc.Finish();
    JpegBits ac;
    for (int left = blocks; left > 0;) {
        const int run = std::min(left, 32767);
        int n = 0;
        while ((2 << n) <= run)
            ++n;
        if (n == 14)
            ac.Put(0, 1);
        else
            ac.Put(0x10u + static_cast<uint32_t>(n), 5);
        ac.Put(static_cast<uint32_t>(run - (1 << n)), n);
        left -= run;
    }
    const std::string scan = JpegSegment(0xda, std::string("\1\1\0\1\x3f\0", 6)) + ac.Finish();
    for (int i = 0; i < repeats; ++i)
        out += scan;
    return out + "\xff\xd9";
}

} // namespace test
