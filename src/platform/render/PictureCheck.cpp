/*
 * Decides from the bytes alone whether a picture may go on to a decoder, and builds the bytes that
 * decoder gets. CheckPicture chooses a walker by signature; CheckPng and CheckJpeg then step
 * through the chunks or segments in order, testing each length against the bytes left before
 * reading. The size limit is applied as soon as the header is read, ahead of costlier work.
 * CheckPng also unpacks the image data through Inflate, while CheckJpeg only steps over its scan
 * data. The result is filled in after the last test has passed; a failure leaves its reason in
 * `error`.
 */
#include "platform/render/PictureCheck.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/render/Inflate.h"

namespace engine {
namespace {

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Goes through unsigned char because plain char may be signed, and 0xff would then widen to
// 0xffffffff. The index is not checked here: callers make sure it is in range.
uint32_t Byte(std::string_view b, size_t i) {
    return static_cast<unsigned char>(b[i]);
}

uint32_t BigEndian16(std::string_view b, size_t i) {
    return (Byte(b, i) << 8) | Byte(b, i + 1);
}

uint32_t BigEndian32(std::string_view b, size_t i) {
    return (BigEndian16(b, i) << 16) | BigEndian16(b, i + 2);
}

// The CRC-32 that PNG uses, lowest bit first. The register starts as all ones and is inverted at
// the end. The table is built on the first call and holds the effect of each byte value, so the
// loop takes a byte at a time instead of a bit.
uint32_t Crc32(std::string_view b) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xffffffffu;
    for (const char c : b)
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xffu] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// Compares as unsigned, before any conversion to int: a PNG header can claim a width of
// 4294967295, which must be refused here for the later casts to int to keep their value.
bool SizeWithin(uint32_t width, uint32_t height, const PictureLimits& limits, std::string& error) {
    const auto side = static_cast<uint32_t>(limits.maxSide);
    if (width >= 1 && height >= 1 && width <= side && height <= side)
        return true;
    error = "picture size " + std::to_string(width) + "x" + std::to_string(height) +
            " is outside 1 to " + std::to_string(limits.maxSide) + " pixels a side";
    return false;
}

// PNG

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool interlaced = false;
};

// Samples per pixel: one for grey or a palette index, three for RGB, and one more where there is
// alpha. An unknown colour type gives 0.
int Channels(int colourType) {
    switch (colourType) {
    case 0:
    case 3:
        return 1;
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

bool DepthAllowed(int colourType, int bitDepth) {
    switch (colourType) {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

// Rows are padded to whole bytes: 10 pixels of 1-bit grey take (10 + 7) / 8 = 2 bytes. The filter
// byte is not counted.
size_t RowBytes(size_t width, int bitDepth, int colourType) {
    return (width * static_cast<size_t>(Channels(colourType) * bitDepth) + 7) / 8;
}

// Calls f(width, height) for each pass of the picture that has pixels: the picture itself,
// or Adam7's seven passes of an interlaced one.
template <typename F> void ForEachPass(size_t width, size_t height, bool interlaced, F f) {
    if (!interlaced) {
        f(width, height);
        return;
    }
    // Each pass's first column and row, and its steps.
    static const size_t PASSES[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : PASSES) {
        // Rounds up, so a partly filled last step still counts: width 10 in the first pass gives
        // (10 + 7) / 8 = 2 columns, 0 and 8. A picture 4 wide has no column in the second pass,
        // which starts at column 4.
        const size_t w = width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
        const size_t h = height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
        if (w != 0 && h != 0)
            f(w, h);
    }
}

// Whether every row of the unpacked image data starts with one of the five filter types.
bool FiltersKnown(std::string_view rows, const PngHeader& header) {
    // Needs `rows` to be exactly PngImageDataSize long, as the offsets come from the header and
    // are not checked against the data. `pos` runs on from one pass to the next, and after the
    // first unknown filter no more bytes are read.
    bool known = true;
    size_t pos = 0;
    ForEachPass(header.width, header.height, header.interlaced, [&](size_t w, size_t h) {
        const size_t stride = 1 + RowBytes(w, header.bitDepth, header.colourType);
        for (size_t y = 0; y < h; ++y, pos += stride)
            known = known && Byte(rows, pos) <= 4;
    });
    return known;
}

// A chunk as it lies in the file: where it starts (its length field) and its data.
struct Chunk {
    size_t start = 0;
    std::string_view type;
    std::string_view data;
    // The 12 bytes are the length, type and checksum fields, four each.
    size_t end() const { return start + 12 + data.size(); }
};

// A transparency chunk of the colour type's size, its samples within the bit depth.
bool TransparencyValid(std::string_view data, const PngHeader& header, int paletteEntries) {
    // A palette picture has one alpha byte per entry and may leave out the last ones, so shorter
    // is fine but longer is not. With no palette read yet the chunk is refused.
    if (header.colourType == 3)
        return paletteEntries > 0 && data.size() <= static_cast<size_t>(paletteEntries);
    // Grey names one transparent sample and RGB three, two bytes each. Types 4 and 6 carry their
    // own alpha, so they get 0 and are refused.
    const size_t samples = header.colourType == 0 ? 1 : header.colourType == 2 ? 3 : 0;
    if (samples == 0 || data.size() != 2 * samples)
        return false;
    // Samples are stored in 16 bits whatever the depth: at depth 8 the largest is 255, so 256 is
    // refused.
    const uint32_t largest = (1u << header.bitDepth) - 1;
    for (size_t i = 0; i < samples; ++i)
        if (BigEndian16(data, 2 * i) > largest)
            return false;
    return true;
}

bool Damaged(std::string& error, const char* what = "damaged PNG picture") {
    error = what;
    return false;
}

// Walks the chunks up to IEND, noting in `kept` those that matter for the pixels and joining the
// IDAT data, then unpacks that data and assembles the output. The caller must have matched the
// signature already, as the walk starts right after it.
bool CheckPng(std::string_view b, const PictureLimits& limits, CheckedPicture& out,
              std::string& error) {
    PngHeader header;
    std::vector<Chunk> kept;
    std::string imageData;
    bool sawHeader = false;
    bool sawEnd = false;
    int paletteEntries = 0;
    enum { BeforeData, InData, AfterData } stage = BeforeData;
    size_t pos = sizeof PNG_SIGNATURE;
    while (!sawEnd) {
        // `pos` never passes the end of `b`, so this subtraction cannot wrap; 12 bytes is the
        // smallest chunk, one with no data.
        if (b.size() - pos < 12)
            return Damaged(error);
        const size_t length = BigEndian32(b, pos);
        // Compared with what is left rather than added to `pos`, so a huge length cannot overflow
        // the sum.
        if (length > 0x7fffffffu || length > b.size() - pos - 12)
            return Damaged(error);
        Chunk chunk{pos, b.substr(pos + 4, 4), b.substr(pos + 8, length)};
        // The checksum covers type and data but not the length. It is tested on every chunk
        // walked, including those dropped later.
        if (Crc32(b.substr(pos + 4, 4 + length)) != BigEndian32(b, pos + 8 + length))
            return Damaged(error);
        pos = chunk.end();
        for (const char c : chunk.type)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return Damaged(error);
        const std::string_view type = chunk.type;
        if (!sawHeader) {
            // The header comes first, and its size is checked before anything else is read.
            if (type != "IHDR" || length != 13)
                return Damaged(error);
            header.width = BigEndian32(chunk.data, 0);
            header.height = BigEndian32(chunk.data, 4);
            header.bitDepth = static_cast<int>(Byte(chunk.data, 8));
            header.colourType = static_cast<int>(Byte(chunk.data, 9));
            header.interlaced = Byte(chunk.data, 12) == 1;
            if (!SizeWithin(header.width, header.height, limits, error))
                return false;
            if (!DepthAllowed(header.colourType, header.bitDepth) || Byte(chunk.data, 10) != 0 ||
                Byte(chunk.data, 11) != 0 || Byte(chunk.data, 12) > 1)
                return Damaged(error);
            sawHeader = true;
            kept.push_back(chunk);
            continue;
        }
        if (type == "IDAT") {
            if (stage == AfterData)
                return Damaged(error); // image data must be one run of chunks
            stage = InData;
            imageData.append(chunk.data);
            kept.push_back(chunk);
            continue;
        }
        // Any other chunk closes the run of image data, so IDAT, tEXt, IDAT is refused at the
        // second IDAT.
        if (stage == InData)
            stage = AfterData;
        if (type == "IEND") {
            // Ends the walk; bytes after this chunk are neither read nor copied to the output.
            sawEnd = true;
            kept.push_back(chunk);
        } else if (type == "PLTE") {
            if (stage != BeforeData || paletteEntries != 0 || length == 0 || length % 3 != 0 ||
                length / 3 > 256)
                return Damaged(error);
            paletteEntries = static_cast<int>(length / 3);
            if (header.colourType == 3) {
                // An index must be able to reach each entry: depth 2 allows at most 4.
                if (paletteEntries > (1 << header.bitDepth))
                    return Damaged(error);
                kept.push_back(chunk);
            } else if (header.colourType == 0 || header.colourType == 4) {
                return Damaged(error);
            } // a suggested palette of a true-colour picture is not needed
        } else if (type == "tRNS") {
            // Transparency is kept where it is valid; elsewhere decoders ignore it too (with a
            // warning of their own).
            if (stage == BeforeData && TransparencyValid(chunk.data, header, paletteEntries))
                kept.push_back(chunk);
        } else if (!(static_cast<unsigned char>(type[0]) & 0x20u)) {
            // Bit 0x20 is what makes an ASCII letter lower case, and PNG marks optional chunks by
            // a lower-case first letter. An unknown chunk starting with a capital may change how
            // the pixels are read, so it cannot just be dropped.
            return Damaged(error, "unsupported PNG picture (a critical chunk is unknown)");
        } // other chunks (text, colour profiles, times, ...) are not needed for the pixels
    }
    // Still being in BeforeData means no IDAT was seen.
    if (stage == BeforeData || (header.colourType == 3 && paletteEntries == 0))
        return Damaged(error);

    // An 8x8 RGBA picture at depth 8, not interlaced, needs 8 * (1 + 32) = 264 bytes.
    const size_t expected =
        PngImageDataSize(static_cast<int>(header.width), static_cast<int>(header.height),
                         header.bitDepth, header.colourType, header.interlaced);
    // Unpacked here once, to the picture's size at most: what a decoder would stop on (a
    // bad checksum, an unknown row filter) is refused before it starts.
    std::string rows;
    const InflateStatus inflated = Inflate(imageData, expected, rows);
    if (inflated == InflateStatus::TooLarge) {
        error = "the image data inflates to more than " + std::to_string(expected) +
                " bytes, the size of the picture";
        return false;
    }
    // The size test must come before FiltersKnown, which would read past the end of shorter data.
    if (inflated != InflateStatus::Complete || rows.size() != expected ||
        !FiltersKnown(rows, header))
        return Damaged(error);

    out.format = PictureFormat::Png;
    out.width = static_cast<int>(header.width);
    out.height = static_cast<int>(header.height);
    out.decodable.assign(reinterpret_cast<const char*>(PNG_SIGNATURE), sizeof PNG_SIGNATURE);
    // Chunks are copied whole and in file order, so their lengths and checksums stay valid.
    for (const Chunk& chunk : kept)
        out.decodable.append(b.substr(chunk.start, chunk.end() - chunk.start));
    return true;
}

// JPEG

bool JpegDamaged(std::string& error, const char* what = "damaged JPEG picture") {
    error = what;
    return false;
}

// The offset of the marker that ends the entropy-coded data starting at `pos`: an FF that is
// neither a stuffed zero byte nor a restart marker.
size_t EndOfScanData(std::string_view b, size_t pos) {
    // Returns the FF directly before the marker byte, as CheckJpeg expects to stand on an FF: FF
    // 00 and FF D3 are passed over, and FF FF D9 gives the second FF. With no marker left it
    // returns the size of `b`, which CheckJpeg then reports as damage.
    while (pos < b.size()) {
        const void* found = std::memchr(b.data() + pos, 0xff, b.size() - pos);
        if (!found)
            return b.size();
        pos = static_cast<size_t>(static_cast<const char*>(found) - b.data());
        size_t next = pos + 1;
        while (next < b.size() && Byte(b, next) == 0xff)
            ++next; // fill bytes before a marker
        if (next >= b.size())
            return b.size();
        const uint32_t marker = Byte(b, next);
        if (marker != 0x00 && !(marker >= 0xd0 && marker <= 0xd7))
            return next - 1;
        pos = next + 1;
    }
    return b.size();
}

// Walks the segments up to the end-of-image marker, which must follow at least one scan. Exactly
// one frame header is accepted, and it must come before the first scan, so the size is known and
// within limits by then.
bool CheckJpeg(std::string_view b, const PictureLimits& limits, CheckedPicture& out,
               std::string& error) {
    int frames = 0;
    int scans = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Skips the two-byte start marker that CheckPicture has matched.
    size_t pos = 2;
    for (;;) {
        if (pos >= b.size() || Byte(b, pos) != 0xff)
            return JpegDamaged(error);
        while (pos < b.size() && Byte(b, pos) == 0xff)
            ++pos; // fill bytes
        if (pos >= b.size())
            return JpegDamaged(error);
        const uint32_t marker = Byte(b, pos++);
        if (marker == 0xd9) {
            if (scans == 0)
                return JpegDamaged(error);
            break;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // markers without a length
        if (b.size() - pos < 2)
            return JpegDamaged(error);
        const size_t length = BigEndian16(b, pos);
        // The length counts its own two bytes, so anything below 2 is damage, and the segment's
        // content is `length - 2` bytes.
        if (length < 2 || length > b.size() - pos)
            return JpegDamaged(error);
        const std::string_view segment = b.substr(pos + 2, length - 2);
        pos += length;
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2) {
            // Baseline, extended and progressive pictures with Huffman coding: the kinds every
            // decoder of the game's builds reads.
            if (++frames > 1 || segment.size() < 6)
                return JpegDamaged(error);
            // The frame header holds the precision, height, width and component count in 6 bytes,
            // then 3 bytes per component: 15 in all for three.
            const uint32_t components = Byte(segment, 5);
            if (Byte(segment, 0) != 8 || components < 1 || components > 4 ||
                segment.size() != 6 + 3 * components)
                return JpegDamaged(error);
            // A height of 0, which JPEG allows when a later marker supplies it, is refused by
            // SizeWithin.
            height = BigEndian16(segment, 1);
            width = BigEndian16(segment, 3);
            if (!SizeWithin(width, height, limits, error))
                return false;
            for (uint32_t c = 0; c < components; ++c) {
                const uint32_t sampling = Byte(segment, 6 + 3 * c + 1);
                // The two factors share a byte: 0x22 means 2 across and 2 down.
                const uint32_t h = sampling >> 4;
                const uint32_t v = sampling & 0x0f;
                if (h < 1 || h > 4 || v < 1 || v > 4)
                    return JpegDamaged(error);
            }
        } else if (marker >= 0xc3 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
                   marker != 0xcc) {
            // C4 is left out of this range because it holds Huffman tables and is accepted below;
            // C8 and CC end in the last branch as damage.
            return JpegDamaged(error, "unsupported JPEG picture (lossless, hierarchical or "
                                      "arithmetic coding)");
        } else if (marker == 0xda) {
            if (frames == 0 || segment.empty())
                return JpegDamaged(error);
            // Counted before the scan's data is stepped over: with a limit of 64, the 65th scan
            // fails here.
            if (++scans > limits.maxJpegScans) {
                error = "the JPEG picture has more than " + std::to_string(limits.maxJpegScans) +
                        " scans";
                return false;
            }
            const uint32_t components = Byte(segment, 0);
            if (components < 1 || components > 4 || segment.size() != 4 + 2 * components)
                return JpegDamaged(error);
            // Scan data has no length field, so the next marker has to be searched for.
            pos = EndOfScanData(b, pos);
        } else if (!(marker == 0xc4 || marker == 0xdb || marker == 0xdd || marker == 0xfe ||
                     (marker >= 0xe0 && marker <= 0xef))) {
            return JpegDamaged(error); // not a marker of these kinds of picture
        }
    }
    out.format = PictureFormat::Jpeg;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // `pos` is just past the end-of-image marker, so anything after it is cut off.
    out.decodable.assign(b.substr(0, pos));
    return true;
}

} // namespace

std::size_t PngImageDataSize(int width, int height, int bitDepth, int colourType, bool interlaced) {
    if (width <= 0 || height <= 0 || !DepthAllowed(colourType, bitDepth))
        return 0;
    // For 8x8 grey at depth 8 the total is 8 * 9 = 72 bytes; interlaced it is 79, the same 64
    // pixels in 15 rows with a filter byte each.
    size_t total = 0;
    ForEachPass(static_cast<size_t>(width), static_cast<size_t>(height), interlaced,
                [&](size_t w, size_t h) { total += h * (1 + RowBytes(w, bitDepth, colourType)); });
    return total;
}

Result<CheckedPicture> CheckPicture(std::string_view bytes, const PictureLimits& limits) {
    CheckedPicture out;
    std::string error;
    bool ok = false;
    // The length is tested first in both branches, so a short or empty input falls through to the
    // error text.
    if (bytes.size() >= sizeof PNG_SIGNATURE &&
        std::memcmp(bytes.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0)
        ok = CheckPng(bytes, limits, out, error);
    else if (bytes.size() >= 3 && Byte(bytes, 0) == 0xff && Byte(bytes, 1) == 0xd8 &&
             Byte(bytes, 2) == 0xff)
        ok = CheckJpeg(bytes, limits, out, error);
    else
        error = "not a PNG or JPEG picture";
    if (!ok)
        return Status::Failed(error);
    return out;
}

} // namespace engine
