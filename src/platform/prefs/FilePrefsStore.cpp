/*
 * Loads and saves the preferences as one JSON text through POSIX file calls. Load reads the whole
 * file and hands it to PrefsData::FromText; a text that is refused is renamed aside, so the next
 * Save cannot overwrite it. Save wraps SaveOnce, which does the work and describes a failure,
 * while Save decides whether that failure is logged. SaveOnce relies on a strict order: write,
 * sync and close the temporary file, rename it, then sync the folder.
 */
#include "platform/prefs/FilePrefsStore.h"

#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace engine {
namespace {

int64_t SystemUnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string OsError(int error) {
    return std::generic_category().message(error);
}

// Returns 0, or the errno of the failing call (ENOENT when the file does not exist).
int ReadWholeFile(const std::filesystem::path& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any data arrives; that is not a failure, so the
        // read is repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // The error is taken before close, which may overwrite errno. A count of 0 is the end
            // of the file and yields 0.
            const int error = count < 0 ? errno : 0;
            ::close(fd);
            return error;
        }
        out.append(buffer, static_cast<std::size_t>(count));
    }
}

// One write may accept only part of the bytes, so the loop drops what was taken and goes on with
// the rest: if 4096 of 10000 bytes go out, 5904 remain. On false, errno holds the reason.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A write that returns 0 sets no errno, and the caller would report a stale one.
            if (count == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// The first of "<name>.bad-<seconds>", "<name>.bad-<seconds>-2", ... that does not exist.
std::filesystem::path AsideName(const std::filesystem::path& file, int64_t seconds) {
    const std::string base = file.filename().string() + ".bad-" + std::to_string(seconds);
    std::filesystem::path candidate = file.parent_path() / base;
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link also counts as a taken name. If the
    // status cannot be read, exists gives false and the loop ends with that candidate.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored));
         ++n)
        candidate = file.parent_path() / (base + "-" + std::to_string(n));
    return candidate;
}

} // namespace

FilePrefsStore::FilePrefsStore(std::filesystem::path file, UnixClock clock)
    : m_path(std::move(file)), m_clock(clock ? clock : SystemUnixSeconds) {}

bool FilePrefsStore::Load() {
    // Clearing first means that each early return below leaves the store empty instead of holding
    // values from an earlier load.
    ReplaceData(PrefsData());
    std::string text;
    if (const int error = ReadWholeFile(m_path, text); error != 0) {
        if (error == ENOENT)
            return true;
        Log::Error("Prefs: cannot read " + m_path.string() + ": " + OsError(error) +
                   "; starting with empty preferences");
        return false;
    }
    std::string fault;
    std::optional<PrefsData> data = PrefsData::FromText(text, fault);
    if (!data) {
        MoveAside(fault);
        return false;
    }
    ReplaceData(std::move(*data));
    return true;
}

void FilePrefsStore::MoveAside(const std::string& fault) {
    const std::filesystem::path aside = AsideName(m_path, m_clock());
    std::error_code error;
    // The error_code overload does not throw on a failed rename, so Load still returns normally
    // and the file stays where it was.
    std::filesystem::rename(m_path, aside, error);
    const std::string what = "Prefs: " + m_path.string() + " is unreadable (" + fault + "); ";
    if (error)
        Log::Error(what + "could not move it to " + aside.string() + ": " + error.message() +
                   "; starting with empty preferences");
    else
        Log::Error(what + "moved it to " + aside.string() + "; starting with empty preferences");
}

bool FilePrefsStore::Save() {
    // m_failing marks a run of failed saves: its first failure is logged as an error, the repeats
    // are silent, and the next success ends the run.
    std::string error;
    if (SaveOnce(error)) {
        if (m_failing)
            Log::Debug("Prefs: saving " + m_path.string() + " works again");
        m_failing = false;
        return true;
    }
    // A folder that cannot be written fails every save the same way: say it once, and the
    // game goes on with its values in memory.
    if (!m_failing)
        Log::Error(error);
    m_failing = true;
    return false;
}

bool FilePrefsStore::SaveOnce(std::string& error) {
    // With the default handler, dump throws on a string that is not valid UTF-8; replace writes a
    // substitute character, so one bad value cannot block the save.
    const std::string bytes =
        ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::filesystem::path folder =
        m_path.has_parent_path() ? m_path.parent_path() : std::filesystem::path(".");
    const std::string failed = "Prefs: could not save " + m_path.string() + ": ";

    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        error = failed + "cannot create folder " + folder.string() + ": " + folderError.message();
        return false;
    }

    // The temporary file sits in the target's folder because rename cannot cross file systems. The
    // process id keeps two running processes from writing to the same temporary file.
    const std::filesystem::path temp =
        folder / (m_path.filename().string() + ".tmp-" + std::to_string(::getpid()));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failed + "cannot create " + temp.string() + ": " + OsError(errno);
        return false;
    }
    const char* step = nullptr;
    int stepError = 0;
    // Copies errno at once, since the close and unlink that follow may change it.
    const auto fail = [&](const char* what) {
        step = what;
        stepError = errno;
    };
    // The data must be on disk before the rename, or a power cut could leave the target's name on
    // an incomplete file.
    if (!WriteAll(fd, bytes))
        fail("write");
    else if (::fsync(fd) != 0)
        fail("fsync");
    // close can report a deferred write error, so it counts as part of writing.
    if (::close(fd) != 0 && !step)
        fail("close");
    // Reached with no failed step only when the temporary file is complete; after a failure the
    // old target is left untouched.
    if (!step && ::rename(temp.c_str(), m_path.c_str()) != 0)
        fail("rename");
    if (step) {
        ::unlink(temp.c_str());
        error = failed + step + " of " + temp.string() + " failed: " + OsError(stepError);
        return false;
    }

    // Without syncing the folder the rename itself may not survive a power cut. The new file is
    // in place already, so a failure here is only a warning.
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        Log::Warning("Prefs: saved " + m_path.string() +
                     " but could not sync its folder: " + OsError(errno));
    if (fd >= 0)
        ::close(fd);
    return true;
}

} // namespace engine
