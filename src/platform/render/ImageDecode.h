// Turns the bytes of a PNG or JPEG file into an Image (downloaded icons). Other formats,
// damaged files and pictures larger than MAX_IMAGE_SIDE on a side are refused with a reason.
#pragma once

#include <string>

#include "platform/render/Image.h"

namespace engine {

constexpr int MAX_IMAGE_SIDE = 4096;

// True with `out` holding the picture; false with `error` saying why, `out` untouched.
[[nodiscard]] bool DecodeImage(const std::string& bytes, Image& out, std::string& error);

} // namespace engine
