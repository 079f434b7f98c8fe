/*
 * Replaces files by writing a temporary one in the same folder and renaming it over the target,
 * and looks after the leftovers of that scheme. ReplaceFile runs its steps in a fixed order, each
 * through Run, which turns a step into 0 or an errno and lets a test make it fail. The first error
 * decides which step is reported, and up to the rename the target itself is untouched. CopyAside
 * is built on ReplaceFile, while MoveAside is a single rename; both take their destination from
 * AsideName. RemoveStaleReplaceTemps recognises temporary files by the name pattern ReplaceFile
 * gives them, so the two must change together.
 */
#include "platform/core/FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Shared by the whole process and not guarded by a lock; a fault stays set until
// InjectReplaceFault is called again.
std::optional<ReplaceStep> injectedStep;
int injectedError = 0;

// Fails the step when a test asked for it; otherwise runs the call, whose result is 0 or an
// errno.
template <typename Call> int Run(ReplaceStep step, Call call) {
    // The real call is skipped, not run and then reported as failed, so an injected Rename fault
    // leaves the target as it was.
    if (injectedStep && *injectedStep == step)
        return injectedError;
    return call();
}

int WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    // write may take fewer bytes than it is offered: if 4 of 10 are taken, the next call starts at
    // offset 4 with 6 to go. Empty content makes no call and succeeds.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // No progress and no errno would otherwise loop for ever, so it is reported as an I/O
        // error.
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// "prefs.json.tmp-1234" -> 1234 when "prefs.json" is one of `names`; 0 for any other name.
pid_t TempOwner(const std::string& name, const std::vector<std::string>& names) {
    const std::string::size_type at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0)
        return 0;
    if (std::find(names.begin(), names.end(), name.substr(0, at)) == names.end())
        return 0;
    const std::string digits = name.substr(at + 5);
    // At most nine digits, so the number always fits a 32-bit pid; longer or non-numeric endings
    // are treated as names of some other kind.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::atol(digits.c_str()));
}

// The new file takes the old one's owner and permission bits. An owner that this user cannot
// give (someone else's file in a folder this user may write) is only warned about, once per
// file, and the group is kept where it can be: the values are saved either way.
int KeepModeAndOwner(int fd, const struct stat& old, const std::filesystem::path& target) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return errno;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        // Owner and group are first set together. If that is refused, the group is tried alone,
        // with -1 leaving the owner unchanged.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            const std::string why = Reason(errno);
            // The group is kept when this user belongs to it.
            const bool groupKept =
                now.st_gid == old.st_gid || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
            // Remembers just the last file warned about on this thread, so repeated saves of one
            // file warn once, but alternating between two files warns each time.
            static thread_local std::string warned;
            if (warned != target.string()) {
                warned = target.string();
                Log::Warning("Saving " + target.string() + " makes it this user's file" +
                             (groupKept ? "" : ", in this user's group") +
                             ": its owner cannot be kept (" + why + ")");
            }
        }
    }
    // The mask leaves out the set-user-ID, set-group-ID and sticky bits. Unlike a lost owner, a
    // failure here is returned and stops the replacement.
    return ::fchmod(fd, old.st_mode & 0777) != 0 ? errno : 0;
}

} // namespace

const char* ReplaceStepName(ReplaceStep step) {
    switch (step) {
    case ReplaceStep::CreateFolder:
        return "create folder";
    case ReplaceStep::Open:
        return "open";
    case ReplaceStep::KeepMode:
        return "keep mode";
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
    // The limit ends a loop of links. ReplaceFile then finds a link rather than a regular file at
    // the result and refuses it.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        // A missing path also ends the walk, so a link to a file that does not exist yet yields
        // that file's path, and ReplaceFile creates it there.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, ec)) || ec)
            return current;
        const std::filesystem::path target = std::filesystem::read_symlink(current, ec);
        if (ec)
            return current;
        // A relative link counts from the folder that holds it: "/a/prefs.json" pointing to
        // "../b/p.json" becomes "/a/../b/p.json".
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

Status ReplaceFile(const std::filesystem::path& path, const std::string& bytes,
                   const ReplaceOptions& options) {
    const std::filesystem::path target = FollowLinks(path);
    // A bare file name has an empty parent path, which could be neither created nor opened for the
    // folder sync, so "." stands in.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string tempName =
        options.tempName.empty() ? target.filename().string() : options.tempName;
    // Being in the target's folder keeps the rename within one directory, and the pid keeps two
    // running processes from writing to the same temporary file.
    const std::filesystem::path temp = folder / (tempName + ".tmp-" + std::to_string(::getpid()));
    const auto failed = [&](ReplaceStep step, const std::filesystem::path& file, int error) {
        const std::string cause = Reason(error);
        return Status::Failed(std::string(ReplaceStepName(step)) + " of " + file.string() +
                                  " failed: " + cause,
                              cause);
    };

    // Only a regular file is replaced: a folder, a pipe or a device in its place is someone
    // else's, and nothing is made beside it.
    struct stat old {};
    bool keepMode = false;
    if (::lstat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return Status::Failed(target.string() + " is not a regular file, so it is left alone",
                                  "not a regular file");
        // From here `old` describes the file whose mode and owner are copied: the target itself,
        // or modeFrom when there is no target. With neither, keepMode stays false and `old` is not
        // used.
        keepMode = true;
    } else if (!options.modeFrom.empty() && ::stat(options.modeFrom.c_str(), &old) == 0 &&
               S_ISREG(old.st_mode)) {
        keepMode = true;
    }

    int error = Run(ReplaceStep::CreateFolder, [&] {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return ec.value();
    });
    if (error)
        return failed(ReplaceStep::CreateFolder, folder, error);

    int fd = -1;
    error = Run(ReplaceStep::Open, [&] {
        // Private until it has the old file's mode; a link planted at the name is not followed.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                    keepMode ? 0600 : 0644);
        return fd < 0 ? errno : 0;
    });
    if (error) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
        return failed(ReplaceStep::Open, temp, error);
    }
    // `step` moves forward with each attempt, so when an error skips the rest it still names the
    // one that failed.
    ReplaceStep step = ReplaceStep::KeepMode;
    error = Run(ReplaceStep::KeepMode,
                [&] { return keepMode ? KeepModeAndOwner(fd, old, target) : 0; });
    if (!error) {
        step = ReplaceStep::Write;
        error = Run(ReplaceStep::Write, [&] { return WriteAll(fd, bytes); });
    }
    if (!error) {
        // The contents must be on disk before the rename; otherwise a power cut could leave the
        // new name pointing at an incomplete file.
        step = ReplaceStep::Fsync;
        error = Run(ReplaceStep::Fsync, [&] { return ::fsync(fd) != 0 ? errno : 0; });
    }
    // close can report a deferred write error, so it counts as part of writing.
    const int closeError = Run(ReplaceStep::Close, [&] { return ::close(fd) != 0 ? errno : 0; });
    // An earlier error takes precedence: when the write fails on a full disk and close fails too,
    // the report says "write".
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
        // A failed rename is reported against the target, the earlier steps against the temporary
        // file they were working on.
        return failed(step, step == ReplaceStep::Rename ? target : temp, error);
    }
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

std::filesystem::path AsideName(const std::filesystem::path& file, int64_t seconds) {
    const std::string base = file.filename().string() + ".bad-" + std::to_string(seconds);
    std::filesystem::path candidate = file.parent_path() / base;
    std::error_code ignored;
    // symlink_status looks at the link itself, so even a dangling link counts as taken. For
    // "prefs.json" and 1700 the names tried are "prefs.json.bad-1700", then
    // "prefs.json.bad-1700-2", "-3" and so on.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored));
         ++n)
        candidate = file.parent_path() / (base + "-" + std::to_string(n));
    return candidate;
}

Result<std::filesystem::path> MoveAside(const std::filesystem::path& file, int64_t seconds) {
    const std::filesystem::path to = AsideName(file, seconds);
    // Uses the same Rename step as ReplaceFile, so an injected rename fault makes this fail as
    // well.
    const int error = Run(ReplaceStep::Rename,
                          [&] { return ::rename(file.c_str(), to.c_str()) != 0 ? errno : 0; });
    if (error) {
        const std::string cause = Reason(error);
        return Status::Failed(
            "could not move " + file.string() + " to " + to.string() + ": " + cause, cause);
    }
    return to;
}

Result<std::filesystem::path> CopyAside(const std::filesystem::path& file, const std::string& bytes,
                                        int64_t seconds) {
    const std::filesystem::path to = AsideName(file, seconds);
    ReplaceOptions options;
    // The copy "prefs.json.bad-1700" is thus written as "prefs.json.tmp-1234", which
    // RemoveStaleReplaceTemps matches when given "prefs.json"; the copy's own name would not be on
    // its list.
    options.tempName = file.filename().string();
    options.modeFrom = file;
    if (const Status copied = ReplaceFile(to, bytes, options); !copied)
        return Status::Failed("could not keep a copy of " + file.string() + " as " + to.string() +
                                  ": " + copied.error(),
                              copied.cause());
    return to;
}

int RemoveStaleReplaceTemps(const std::filesystem::path& folder,
                            const std::vector<std::string>& names) {
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened, or an error part way through, ends the loop quietly with the
    // count so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const pid_t owner = TempOwner(it->path().filename().string(), names);
        // Zero means the name is not one of ours. This process's own temporary file is skipped
        // because a save may be using it.
        if (owner <= 0 || owner == ::getpid())
            continue;
        // Signal 0 delivers nothing and only tests whether the pid exists. ESRCH alone proves that
        // it is gone; a permission error means it belongs to a live process.
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue; // the process still runs (or is someone else's): its file is in use
        struct stat info {};
        // lstat does not follow links, so a symbolic link that bears a matching name is left in
        // place.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

void InjectReplaceFault(std::optional<ReplaceStep> step, int error) {
    injectedStep = step;
    injectedError = error;
}

} // namespace engine
