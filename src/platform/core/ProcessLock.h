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
    enum class Outcome {
        Held,        // this process holds the lock
        InUse,       // another process holds it
        Blocked,     // the lock file is there but cannot be used (a folder, a link, a hard link,
                     // no permission): nobody can tell whether another copy runs
        Unavailable, // the lock file cannot be made (a read-only folder): the caller may go on
    };

    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // What a try to take the lock answers: its outcome, the lock when Held, and why for
    // Blocked and Unavailable.
    struct [[nodiscard]] Attempt {
        Outcome outcome = Outcome::Blocked;
        std::unique_ptr<ProcessLock> lock;
        std::string why;
    };

    // Takes the lock on `file` (created when missing, with its folder). A symbolic link is
    // never followed.
    static Attempt Acquire(const std::filesystem::path& file);

private:
    explicit ProcessLock(int fd) : m_Fd(fd) {}
    int m_Fd;
};

} // namespace engine
