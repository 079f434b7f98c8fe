#include "platform/render/ImageDecode.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>

namespace engine {
namespace {

enum class Format { Unknown, Png, Jpeg };

constexpr unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t Byte(const std::string& b, size_t i) {
    return static_cast<unsigned char>(b[i]);
}

uint32_t BigEndian16(const std::string& b, size_t i) {
    return (Byte(b, i) << 8) | Byte(b, i + 1);
}

uint32_t BigEndian32(const std::string& b, size_t i) {
    return (BigEndian16(b, i) << 16) | BigEndian16(b, i + 2);
}

Format Sniff(const std::string& b) {
    if (b.size() >= sizeof PNG_SIGNATURE && std::memcmp(b.data(), PNG_SIGNATURE, 8) == 0)
        return Format::Png;
    if (b.size() >= 3 && Byte(b, 0) == 0xff && Byte(b, 1) == 0xd8 && Byte(b, 2) == 0xff)
        return Format::Jpeg;
    return Format::Unknown;
}

// The size a PNG declares in its first chunk, read before anything is decoded.
bool PngSize(const std::string& b, uint32_t& width, uint32_t& height) {
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return false;
    width = BigEndian32(b, 16);
    height = BigEndian32(b, 20);
    return true;
}

uint32_t Crc32(const std::string& b, size_t begin, size_t end) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = begin; i < end; ++i) {
        crc ^= Byte(b, i);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1u) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xffffffffu;
}

// Every chunk of a PNG lies inside the file with its checksum right, up to IEND. The decoder
// is given only such files: a damaged or cut-off one can keep it busy without end.
bool PngChunksWhole(const std::string& b) {
    size_t pos = sizeof PNG_SIGNATURE;
    while (pos + 12 <= b.size()) {
        const size_t length = BigEndian32(b, pos);
        if (length > b.size() - pos - 12)
            return false;
        const size_t data = pos + 8;
        if (Crc32(b, pos + 4, data + length) != BigEndian32(b, data + length))
            return false;
        if (std::memcmp(b.data() + pos + 4, "IEND", 4) == 0)
            return true;
        pos = data + length + 4;
    }
    return false;
}

// The size in a JPEG's start-of-frame segment, found by walking the segments before it.
bool JpegSize(const std::string& b, uint32_t& width, uint32_t& height) {
    size_t pos = 2;
    while (pos + 1 < b.size()) {
        if (Byte(b, pos) != 0xff)
            return false;
        const uint32_t marker = Byte(b, pos + 1);
        if (marker == 0xff) {
            ++pos; // fill byte
            continue;
        }
        pos += 2;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8))
            continue; // segments without a length
        if (marker == 0xd9 || marker == 0xda || pos + 2 > b.size())
            return false; // image data or the end before any frame header
        const uint32_t length = BigEndian16(b, pos);
        if (length < 2)
            return false;
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            if (length < 7 || pos + 7 > b.size())
                return false;
            height = BigEndian16(b, pos + 3);
            width = BigEndian16(b, pos + 5);
            return true;
        }
        pos += length;
    }
    return false;
}

bool CopyPixels(SDL_Surface* decoded, Image& out, std::string& error) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        error = std::string("cannot convert the picture: ") + SDL_GetError();
        return false;
    }
    Image image(argb->w, argb->h);
    SDL_LockSurface(argb);
    const auto* src = static_cast<const unsigned char*>(argb->pixels);
    auto* dst = reinterpret_cast<unsigned char*>(image.data());
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * image.pitch(),
                    src + static_cast<size_t>(y) * argb->pitch, static_cast<size_t>(image.pitch()));
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    out = std::move(image);
    return true;
}

} // namespace

bool DecodeImage(const std::string& bytes, Image& out, std::string& error) {
    const Format format = Sniff(bytes);
    if (format == Format::Unknown) {
        error = "not a PNG or JPEG picture";
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    const bool sized =
        format == Format::Png ? PngSize(bytes, width, height) : JpegSize(bytes, width, height);
    if (!sized) {
        error = format == Format::Png ? "damaged PNG picture" : "damaged JPEG picture";
        return false;
    }
    if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) {
        error = "picture size " + std::to_string(width) + "x" + std::to_string(height) +
                " is outside 1 to " + std::to_string(MAX_IMAGE_SIDE) + " pixels a side";
        return false;
    }
    if (format == Format::Png && !PngChunksWhole(bytes)) {
        error = "damaged PNG picture";
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "the picture file is too large";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = std::string("cannot read the picture: ") + SDL_GetError();
        return false;
    }
    // The type is fixed, so the bytes are never tried against any other decoder.
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, format == Format::Png ? "PNG" : "JPG");
    if (!decoded) {
        error = std::string("cannot decode the picture: ") + IMG_GetError();
        return false;
    }
    bool ok = false;
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > MAX_IMAGE_SIDE ||
        decoded->h > MAX_IMAGE_SIDE)
        error = "the decoded picture has an unexpected size";
    else
        ok = CopyPixels(decoded, out, error);
    SDL_FreeSurface(decoded);
    return ok;
}

} // namespace engine
