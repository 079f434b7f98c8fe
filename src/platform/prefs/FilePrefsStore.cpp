#include "platform/prefs/FilePrefsStore.h"

#include <chrono>
#include <vector>

#include "platform/core/FileAccess.h"
#include "platform/core/FileReplace.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

int64_t SystemUnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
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
    m_Aside = Aside::None;
    m_AsideFailed = false;
    m_Original.clear();
    m_Pending = false;
    m_Failing = false;
    SetSaveError({});
    FileRead read = ReadFileBounded(m_Path, MAX_FILE_BYTES);
    switch (read.state) {
    case FileState::Missing:
        return true;
    case FileState::TooLarge:
        m_Aside = Aside::Move;
        m_Fault = read.why;
        KeepAside();
        return false;
    case FileState::Refused:
        m_Unreadable = m_Path.filename().string() + " cannot be read (" + read.why + ")";
        Log::Error("Prefs: cannot read " + m_Path.string() + ": " + read.why +
                   "; playing on with preferences in memory and leaving the file alone");
        SetSaveError(m_Unreadable);
        return false;
    case FileState::Regular:
        break;
    }
    std::string fault;
    std::vector<std::string> dropped;
    std::optional<PrefsData> data = PrefsData::FromText(read.bytes, fault, m_Rules, &dropped);
    if (!data) {
        m_Aside = Aside::Move;
        m_Fault = fault;
        KeepAside();
        return false;
    }
    ReplaceData(std::move(*data));
    if (dropped.empty())
        return true;
    for (const std::string& line : dropped)
        Log::Error("Prefs: " + m_Path.string() + ": " + line);
    m_Aside = Aside::Copy;
    m_Original = std::move(read.bytes);
    KeepAside();
    return false;
}

bool FilePrefsStore::KeepAside() {
    const bool first = !m_AsideFailed;
    std::filesystem::path aside;
    std::string error;
    if (m_Aside == Aside::Move) {
        error = MoveAside(m_Path, m_Clock(), aside);
        if (error.empty())
            Log::Error("Prefs: " + m_Path.string() + " is unreadable (" + m_Fault +
                       "); moved it to " + aside.string() +
                       (first ? "; starting with empty preferences" : ""));
        else if (first)
            Log::Error("Prefs: " + m_Path.string() + " is unreadable (" + m_Fault + "); " + error +
                       "; starting with empty preferences, and the file stays as it is until "
                       "it can be moved");
    } else if (m_Aside == Aside::Copy) {
        error = CopyAside(m_Path, m_Original, m_Clock(), aside);
        if (error.empty())
            Log::Error("Prefs: kept the file as it was in " + aside.string() +
                       "; the values left out are there");
        else if (first)
            Log::Error("Prefs: " + error +
                       "; the file stays as it is until a whole copy of it is kept");
    }
    if (!error.empty()) {
        m_AsideFailed = true;
        m_AsideError = error;
        SetSaveError(LastReplaceReason().empty() ? error : LastReplaceReason());
        return false;
    }
    m_Aside = Aside::None;
    m_AsideFailed = false;
    m_Original.clear();
    m_Original.shrink_to_fit();
    return true;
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
    } else if (m_Aside != Aside::None && !KeepAside()) {
        // The file is replaced only once what it held is kept aside.
        error = m_AsideError;
        reason = LastReplaceReason();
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
