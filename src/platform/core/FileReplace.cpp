#include "platform/core/FileReplace.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace engine {
namespace {

std::optional<ReplaceStep> injectedStep;
int injectedError = 0;
thread_local std::string lastReason;

// Fails the step when a test asked for it; otherwise runs the call, whose result is 0 or an
// errno.
template <typename Call> int Run(ReplaceStep step, Call call) {
    if (injectedStep && *injectedStep == step)
        return injectedError;
    return call();
}

int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// "prefs.json.tmp-1234" -> 1234; 0 when the name is not a temporary file's.
pid_t TempOwner(const std::string& name) {
    const std::string::size_type at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0)
        return 0;
    const std::string digits = name.substr(at + 5);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::atol(digits.c_str()));
}

} // namespace

const char* ReplaceStepName(ReplaceStep step) {
    switch (step) {
    case ReplaceStep::CreateFolder:
        return "create folder";
    case ReplaceStep::Open:
        return "open";
    case ReplaceStep::Write:
        return "write";
    case ReplaceStep::Fsync:
        return "fsync";
    case ReplaceStep::Close:
        return "close";
    case ReplaceStep::Rename:
        return "rename";
    case ReplaceStep::FolderSync:
        return "folder sync";
    }
    return "?";
}

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, ec)) || ec)
            return current;
        const std::filesystem::path target = std::filesystem::read_symlink(current, ec);
        if (ec)
            return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

std::string ReplaceFile(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path target = FollowLinks(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::filesystem::path temp =
        folder / (target.filename().string() + ".tmp-" + std::to_string(::getpid()));
    const auto failed = [&](ReplaceStep step, const std::filesystem::path& file, int error) {
        lastReason = Reason(error);
        return std::string(ReplaceStepName(step)) + " of " + file.string() +
               " failed: " + lastReason;
    };

    int error = Run(ReplaceStep::CreateFolder, [&] {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return ec.value();
    });
    if (error)
        return failed(ReplaceStep::CreateFolder, folder, error);

    int fd = -1;
    error = Run(ReplaceStep::Open, [&] {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return fd < 0 ? errno : 0;
    });
    if (error) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
        return failed(ReplaceStep::Open, temp, error);
    }
    ReplaceStep step = ReplaceStep::Write;
    error = Run(ReplaceStep::Write, [&] { return WriteAll(fd, bytes); });
    if (!error) {
        step = ReplaceStep::Fsync;
        error = Run(ReplaceStep::Fsync, [&] { return ::fsync(fd) != 0 ? errno : 0; });
    }
    // close can report a deferred write error, so it counts as part of writing.
    const int closeError = Run(ReplaceStep::Close, [&] { return ::close(fd) != 0 ? errno : 0; });
    if (!error && closeError) {
        step = ReplaceStep::Close;
        error = closeError;
    }
    if (!error) {
        step = ReplaceStep::Rename;
        error = Run(ReplaceStep::Rename,
                    [&] { return ::rename(temp.c_str(), target.c_str()) != 0 ? errno : 0; });
    }
    if (error) {
        ::unlink(temp.c_str());
        return failed(step, step == ReplaceStep::Rename ? target : temp, error);
    }
    lastReason.clear();

    // Without syncing the folder the rename itself may not survive a power cut.
    error = Run(ReplaceStep::FolderSync, [&] {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return errno;
        const int result = ::fsync(dir) != 0 ? errno : 0;
        ::close(dir);
        return result;
    });
    if (error)
        Log::Warning("Saved " + target.string() +
                     " but could not sync its folder: " + Reason(error));
    return {};
}

const std::string& LastReplaceReason() {
    return lastReason;
}

int RemoveStaleReplaceTemps(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const pid_t owner = TempOwner(it->path().filename().string());
        if (owner <= 0 || owner == ::getpid())
            continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue; // the process still runs (or is someone else's): its file is in use
        std::error_code ignored;
        if (std::filesystem::is_regular_file(it->symlink_status(ignored)) &&
            std::filesystem::remove(it->path(), ignored))
            ++removed;
    }
    return removed;
}

void InjectReplaceFault(std::optional<ReplaceStep> step, int error) {
    injectedStep = step;
    injectedError = error;
}

} // namespace engine
