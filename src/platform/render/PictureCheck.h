// The checks a downloaded picture passes before any decoder sees it: its format read from its
// first bytes (PNG or JPEG, nothing else), its size from its header, its structure walked
// whole, and what it would cost to decode measured against limits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace engine {

struct PictureLimits {
    // Largest width and height, in pixels.
    int maxSide = 512;
    // Most scans a JPEG may have: each is a pass over the whole picture.
    int maxJpegScans = 64;
    // Longest a decode may take, in seconds of real time.
    double maxSeconds = 1.0;
};

enum class PictureFormat { Png, Jpeg };

struct CheckedPicture {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
    // What the decoder is given: a PNG keeps only the chunks that make its pixels (a
    // decoder would otherwise unpack compressed text and colour profiles); a JPEG ends at
    // its end-of-image marker.
    std::string decodable;
};

// What the picture is when `bytes` is a whole PNG or JPEG within `limits`; otherwise a failure
// saying why.
Result<CheckedPicture> CheckPicture(std::string_view bytes, const PictureLimits& limits);

// The bytes a PNG's image data must inflate to: its rows, each with its filter byte, over
// the seven passes of an interlaced picture. 0 for a header no decoder takes.
std::size_t PngImageDataSize(int width, int height, int bitDepth, int colourType, bool interlaced);

} // namespace engine
