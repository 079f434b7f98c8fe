// Writes images as PNG files (screenshots, sprite sheets for review).
#pragma once

#include <string>

#include "platform/render/Image.h"

namespace engine {

// False, with the reason in the log, if the file cannot be written.
[[nodiscard]] bool SavePng(const Image& image, const std::string& path);

} // namespace engine
