#include "platform/core/ProcessLock.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

ProcessLock::~ProcessLock() {
    ::close(m_Fd);
}

ProcessLock::Result ProcessLock::Acquire(const std::filesystem::path& file,
                                         std::unique_ptr<ProcessLock>& lock, std::string& error) {
    std::error_code ignored;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::generic_category().message(errno);
        return Result::Unavailable;
    }
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            return Result::InUse;
        error = "cannot lock " + file.string() + ": " + std::generic_category().message(why);
        return Result::Unavailable;
    }
    lock.reset(new ProcessLock(fd));
    return Result::Held;
}

} // namespace engine
