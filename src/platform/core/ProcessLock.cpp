#include "platform/core/ProcessLock.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string OsError(int error) {
    return std::generic_category().message(error);
}

// What is in the way of a lock file that exists, in a few words.
std::string Kind(const struct stat& info) {
    if (S_ISLNK(info.st_mode))
        return "it is a symbolic link";
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    return "it is a hard link to another file";
}

} // namespace

ProcessLock::~ProcessLock() {
    ::close(m_Fd);
}

ProcessLock::Attempt ProcessLock::Acquire(const std::filesystem::path& file) {
    std::error_code ignored;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    // Read-only is enough for flock, so a lock file left in a folder that is read-only now
    // still serves. A link is not followed and a pipe not waited on.
    const int fd = ::open(
        file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat info {};
    if (fd < 0) {
        const int why = errno;
        // A lock file that is there but cannot be opened (a link, a folder, no permission) is
        // someone's; one that cannot be made leaves the folder unwritable, so the preference
        // file cannot be written either.
        if (::lstat(file.c_str(), &info) != 0) {
            return {Outcome::Unavailable, nullptr, file.string() + ": " + OsError(why)};
        }
        return {Outcome::Blocked, nullptr,
                file.string() + ": " +
                    (S_ISLNK(info.st_mode) || S_ISDIR(info.st_mode) ? Kind(info) : OsError(why))};
    }
    // Only what the game made itself is used: a pipe, a device or a file that is also another
    // name of some file (a hard link, perhaps to the preferences) is not a lock.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        return {Outcome::Blocked, nullptr, file.string() + ": " + Kind(info)};
    }
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            return {Outcome::InUse, nullptr, {}};
        return {Outcome::Blocked, nullptr,
                file.string() + ": cannot be locked (" + OsError(why) + ")"};
    }
    return {Outcome::Held, std::unique_ptr<ProcessLock>(new ProcessLock(fd)), {}};
}

} // namespace engine
