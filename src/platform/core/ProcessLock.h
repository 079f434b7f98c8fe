// An advisory lock held for the life of the process on a lock file, so that two copies of the
// game never write over each other's preference file. The lock goes with the process, also
// when it is killed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class ProcessLock {
public:
    enum class Result { Held, InUse, Unavailable };

    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Takes the lock on `file` (created when missing). InUse: another process holds it.
    // Unavailable: the lock file cannot be made (a read-only folder); `error` says why, and the
    // caller may go on without a lock.
    static Result Acquire(const std::filesystem::path& file, std::unique_ptr<ProcessLock>& lock,
                          std::string& error);

private:
    explicit ProcessLock(int fd) : m_Fd(fd) {}
    int m_Fd;
};

} // namespace engine
