#include "platform/prefs/FilePrefsStore.h"

#include <cerrno>
#include <chrono>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/FileReplace.h"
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

enum class ReadResult { Read, Missing, TooLarge, Failed };

// Reads a regular file of at most `limit` bytes. Opening does not wait on a named pipe, and
// a device or a pipe is refused before anything is read from it.
ReadResult ReadRegularFile(const std::filesystem::path& path, std::uintmax_t limit,
                           std::string& out, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // A folder on the way that is missing or is a file: there is no file to lose.
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadResult::Missing;
        why = OsError(errno);
        return ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count < 0) {
            why = OsError(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (count == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(count));
        if (out.size() > limit) {
            ::close(fd);
            return ReadResult::TooLarge;
        }
    }
    ::close(fd);
    return ReadResult::Read;
}

// The first of "<name>.bad-<seconds>", "<name>.bad-<seconds>-2", ... that does not exist.
std::filesystem::path AsideName(const std::filesystem::path& file, int64_t seconds) {
    const std::string base = file.filename().string() + ".bad-" + std::to_string(seconds);
    std::filesystem::path candidate = file.parent_path() / base;
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored));
         ++n)
        candidate = file.parent_path() / (base + "-" + std::to_string(n));
    return candidate;
}

} // namespace

FilePrefsStore::FilePrefsStore(std::filesystem::path file, UnixClock clock)
    : m_Path(std::move(file)), m_Clock(clock ? clock : SystemUnixSeconds) {}

FilePrefsStore::~FilePrefsStore() {
    Flush();
}

bool FilePrefsStore::Load() {
    ReplaceData(PrefsData());
    m_Unreadable.clear();
    m_Pending = false;
    SetSaveError({});
    std::string text;
    std::string why;
    switch (ReadRegularFile(m_Path, MAX_FILE_BYTES, text, why)) {
    case ReadResult::Missing:
        return true;
    case ReadResult::TooLarge:
        MoveAside("larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MB");
        return false;
    case ReadResult::Failed:
        m_Unreadable = m_Path.filename().string() + " cannot be read (" + why + ")";
        Log::Error("Prefs: cannot read " + m_Path.string() + ": " + why +
                   "; playing on with preferences in memory and leaving the file alone");
        SetSaveError(m_Unreadable);
        return false;
    case ReadResult::Read:
        break;
    }
    std::string fault;
    std::vector<std::string> dropped;
    std::optional<PrefsData> data = PrefsData::FromText(text, fault, m_Rules, &dropped);
    if (!data) {
        MoveAside(fault);
        return false;
    }
    ReplaceData(std::move(*data));
    if (dropped.empty())
        return true;
    for (const std::string& line : dropped)
        Log::Error("Prefs: " + m_Path.string() + ": " + line);
    CopyAside();
    return false;
}

void FilePrefsStore::MoveAside(const std::string& fault) {
    const std::filesystem::path aside = AsideName(m_Path, m_Clock());
    std::error_code error;
    std::filesystem::rename(m_Path, aside, error);
    const std::string what = "Prefs: " + m_Path.string() + " is unreadable (" + fault + "); ";
    if (error)
        Log::Error(what + "could not move it to " + aside.string() + ": " + error.message() +
                   "; starting with empty preferences");
    else
        Log::Error(what + "moved it to " + aside.string() + "; starting with empty preferences");
}

void FilePrefsStore::CopyAside() {
    const std::filesystem::path aside = AsideName(m_Path, m_Clock());
    std::error_code error;
    std::filesystem::copy_file(m_Path, aside, error);
    if (error)
        Log::Error("Prefs: could not keep a copy of " + m_Path.string() + " as " + aside.string() +
                   ": " + error.message());
    else
        Log::Error("Prefs: kept the file as it was in " + aside.string() +
                   "; the values left out are there");
}

bool FilePrefsStore::Save() {
    m_Pending = true;
    if (m_Deferred)
        return !m_Failing;
    return Flush();
}

bool FilePrefsStore::Flush() {
    if (!m_Pending)
        return !m_Failing;
    m_Pending = false;
    return Write();
}

bool FilePrefsStore::Write() {
    std::string error;
    std::string reason;
    if (!m_Unreadable.empty()) {
        error = "the file could not be read at start, so it is left alone";
        reason = m_Unreadable;
    } else {
        error = ReplaceFile(
            m_Path, ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        reason = LastReplaceReason();
    }
    if (error.empty()) {
        if (m_Failing)
            Log::Debug("Prefs: saving " + m_Path.string() + " works again");
        m_Failing = false;
        SetSaveError({});
        return true;
    }
    // A folder that cannot be written fails every save the same way: say it once, and the
    // game goes on with its values in memory.
    if (!m_Failing)
        Log::Error("Prefs: could not save " + m_Path.string() + ": " + error);
    m_Failing = true;
    SetSaveError(reason.empty() ? error : reason);
    return false;
}

} // namespace engine
