// Replacing a small file so that a crash or a power cut leaves either the old file or the new
// one, never half of either: write a temporary file beside it, flush it to disk, rename it
// over the old one, then flush the folder.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The error text, empty on success. The folder is created when missing.
std::string ReplaceFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace engine
