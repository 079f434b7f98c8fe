#include "platform/core/FileAccess.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr const char* NOT_REGULAR = "not a regular file";

std::string OsError(int error) {
    return std::generic_category().message(error);
}

// A folder on the way that is missing or is a file: there is no file.
bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

// Opens a regular file for reading. The file is looked at before it is opened, so a device is
// never opened at all, and again through the descriptor, so a file swapped in between is
// caught too. Returns the descriptor, or -1 with the state and reason set.
int OpenRegular(const std::filesystem::path& path, FileState& state, std::string& why,
                struct stat& info) {
    if (::stat(path.c_str(), &info) != 0) {
        state = IsMissing(errno) ? FileState::Missing : FileState::Refused;
        why = OsError(errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        state = FileState::Refused;
        why = NOT_REGULAR;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        state = IsMissing(errno) ? FileState::Missing : FileState::Refused;
        why = OsError(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        state = FileState::Refused;
        why = NOT_REGULAR;
        return -1;
    }
    state = FileState::Regular;
    return fd;
}

} // namespace

FileRead ReadFileBounded(const std::filesystem::path& path, std::uintmax_t limit) {
    FileRead read;
    struct stat info {};
    const int fd = OpenRegular(path, read.state, read.why, info);
    if (fd < 0)
        return read;
    const auto tooLarge = [&] {
        ::close(fd);
        read.bytes.clear();
        read.bytes.shrink_to_fit();
        read.state = FileState::TooLarge;
        read.why = "larger than " + SizeText(limit);
        return read;
    };
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limit)
        return tooLarge();
    read.bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            read.why = OsError(errno);
            read.state = FileState::Refused;
            read.bytes.clear();
            ::close(fd);
            return read;
        }
        if (count == 0)
            break;
        if (read.bytes.size() + static_cast<std::size_t>(count) > limit)
            return tooLarge();
        read.bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return read;
}

FileProbe ProbeFile(const std::filesystem::path& path) {
    FileProbe probe;
    struct stat info {};
    const int fd = OpenRegular(path, probe.state, probe.why, info);
    if (fd >= 0)
        ::close(fd);
    return probe;
}

std::string SizeText(std::uintmax_t bytes) {
    constexpr std::uintmax_t KB = 1024;
    constexpr std::uintmax_t MB = KB * KB;
    if (bytes >= MB && bytes % MB == 0)
        return std::to_string(bytes / MB) + " MB";
    if (bytes >= KB && bytes % KB == 0)
        return std::to_string(bytes / KB) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string ReadProblem(const std::filesystem::path& path, const FileRead& read) {
    return path.string() + ": " + (read.why.empty() ? std::string("cannot be read") : read.why);
}

Result<int> OpenForAppend(const std::filesystem::path& path) {
    // Looked at first, so that a device or a pipe is never opened at all.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            return Status::Failed("it is a symbolic link");
        if (!S_ISREG(info.st_mode))
            return Status::Failed(NOT_REGULAR);
    }
    const int fd = ::open(
        path.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0)
        return Status::Failed(errno == ELOOP ? "it is a symbolic link" : OsError(errno));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::Failed(NOT_REGULAR);
    }
    return fd;
}

} // namespace engine
