/*
 * Writes the bytes to a temporary file, flushes and closes it, then renames it over the target.
 * The first failure is kept in `error`, and each later step that depends on success checks it. Any
 * failure after the temporary file is opened removes that file and leaves the target as it was.
 */
#include "platform/core/FileReplace.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal interrupted the call before anything was written, so the same range is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may accept fewer bytes than asked, so the next pass continues from here.
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string ReplaceFile(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return "cannot create folder " + folder.string() + ": " + ec.message();
    // Sharing the target's folder keeps the rename within one directory, and the process id
    // separates concurrent writers: "a.txt" in process 42 becomes "a.txt.tmp-42".
    const std::filesystem::path temp =
        folder / (path.filename().string() + ".tmp-" + std::to_string(::getpid()));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return "cannot create " + temp.string() + ": " + std::strerror(errno);
    std::string error;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    // The descriptor is closed even after a failed write, but an earlier error text is not
    // overwritten.
    if (::close(fd) != 0 && error.empty())
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
        error = "cannot replace " + path.string() + ": " + std::strerror(errno);
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    // The rename itself survives a power cut only once the folder is flushed too.
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return error;
}

} // namespace engine
