// How the game opens a file it does not control (its data folder's files, the files the
// command line names): never waiting on a named pipe, never reading a device, a folder or a
// socket, and never reading more than a limit that fits the file's contents. Logs are also
// opened without following a symbolic link, so a line can only land in the game's own file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Result.h"

namespace engine {

enum class FileState {
    Missing,  // no such file (or a folder on the way is missing or is a file)
    Regular,  // a regular file that can be opened for reading
    Refused,  // there, but not a regular file or not readable: left alone
    TooLarge, // a regular file larger than the limit
};

struct FileRead {
    FileState state = FileState::Missing;
    std::string bytes; // the whole file when Regular
    std::string why;   // when Refused or TooLarge: "not a regular file", "Permission denied",
                       // "larger than 1 MB"
};

// Reads a whole regular file of at most `limit` bytes. Opening does not wait on a named pipe,
// and anything but a regular file is refused before a byte is read; a file that grows past
// the limit while it is read counts as too large.
FileRead ReadFileBounded(const std::filesystem::path& path, std::uintmax_t limit);

// What ReadFileBounded would find, without reading: Regular, Missing or Refused (with why).
struct FileProbe {
    FileState state = FileState::Missing;
    std::string why;
};
FileProbe ProbeFile(const std::filesystem::path& path);

// "16 MB", "1 MB", "4 KB", "100 bytes": a limit as a person reads it.
std::string SizeText(std::uintmax_t bytes);

// "PATH: WHY" for a Refused or TooLarge read, as error lines name it.
std::string ReadProblem(const std::filesystem::path& path, const FileRead& read);

// Opens `path` for appending, creating it (mode 0644) when missing. A symbolic link, a folder,
// a pipe or a device is refused. Answers the descriptor.
Result<int> OpenForAppend(const std::filesystem::path& path);

} // namespace engine
