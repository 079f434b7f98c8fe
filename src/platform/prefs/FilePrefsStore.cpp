/*
 * Keeps preferences in one JSON file and puts a damaged file aside before anything overwrites it.
 * Load resets every piece of state, reads the file and, when its contents were bad, records in
 * m_Aside what must still be done with it. Save marks the values as pending and, unless saves are
 * deferred, goes on through Flush to Write, which settles m_Aside first and replaces the file
 * last. A non-empty m_Unreadable blocks that replacement until another Load clears it, and
 * m_LastWrite hands the latest outcome to calls that write nothing.
 */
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
    // A failed write has been logged already; nothing is left to tell.
    static_cast<void>(Flush());
}

Status FilePrefsStore::Load() {
    ReplaceData(PrefsData());
    m_Unreadable.clear();
    m_Aside = Aside::None;
    m_AsideFailed = false;
    m_Original.clear();
    // A save still pending is dropped here, since its values have just been replaced; call Flush
    // before loading again to keep them.
    m_Pending = false;
    m_Failing = false;
    m_LastWrite = {};
    SetSaveError({});
    FileRead read = ReadFileBounded(m_Path, MAX_FILE_BYTES);
    switch (read.state) {
    case FileState::Missing:
        return {};
    case FileState::TooLarge:
        // Must be set before KeepAside, which returns at once on None and leaves the value
        // standing when the move fails, so that Write finds it and tries again.
        m_Aside = Aside::Move;
        m_Fault = read.why;
        static_cast<void>(KeepAside()); // logged; tried again at every save
        return Status::Failed(m_Path.string() + " is " + read.why);
    case FileState::Refused:
        m_Unreadable = m_Path.filename().string() + " cannot be read (" + read.why + ")";
        Log::Error("Prefs: cannot read " + m_Path.string() + ": " + read.why +
                   "; playing on with preferences in memory and leaving the file alone");
        SetSaveError(m_Unreadable);
        return Status::Failed(m_Unreadable);
    case FileState::Regular:
        break;
    }
    std::vector<std::string> dropped;
    Result<PrefsData> data = PrefsData::FromText(read.bytes, m_Rules, &dropped);
    if (!data) {
        const std::string& fault = data.error();
        m_Aside = Aside::Move;
        m_Fault = fault;
        static_cast<void>(KeepAside()); // logged; tried again at every save
        return Status::Failed(m_Path.string() + " is unreadable (" + fault + ")");
    }
    ReplaceData(std::move(data).value());
    if (dropped.empty())
        return {};
    for (const std::string& line : dropped)
        Log::Error("Prefs: " + m_Path.string() + ": " + line);
    // The file itself stays in place here, so the bytes as read are held in memory until a copy of
    // them has been written.
    m_Aside = Aside::Copy;
    m_Original = std::move(read.bytes);
    static_cast<void>(KeepAside()); // logged; tried again at every save
    return Status::Failed(m_Path.string() + ": " + std::to_string(dropped.size()) +
                          " values left out");
}

Status FilePrefsStore::KeepAside() {
    if (m_Aside == Aside::None)
        return {};
    // True until an attempt fails, so repeated failures are logged once. A later success is still
    // logged, but without the words about starting empty.
    const bool first = !m_AsideFailed;
    Result<std::filesystem::path> aside = m_Aside == Aside::Move
                                              ? MoveAside(m_Path, m_Clock())
                                              : CopyAside(m_Path, m_Original, m_Clock());
    if (m_Aside == Aside::Move) {
        if (aside)
            Log::Error("Prefs: " + m_Path.string() + " is unreadable (" + m_Fault +
                       "); moved it to " + aside->string() +
                       (first ? "; starting with empty preferences" : ""));
        else if (first)
            Log::Error("Prefs: " + m_Path.string() + " is unreadable (" + m_Fault + "); " +
                       aside.error() +
                       "; starting with empty preferences, and the file stays as it is until "
                       "it can be moved");
    } else {
        if (aside)
            Log::Error("Prefs: kept the file as it was in " + aside->string() +
                       "; the values left out are there");
        else if (first)
            Log::Error("Prefs: " + aside.error() +
                       "; the file stays as it is until a whole copy of it is kept");
    }
    if (!aside) {
        m_AsideFailed = true;
        SetSaveError(aside.cause());
        return aside.status();
    }
    // Only success gets here, so later saves go straight to the replacement. clear() alone would
    // keep the buffer, which can be as large as MAX_FILE_BYTES.
    m_Aside = Aside::None;
    m_AsideFailed = false;
    m_Original.clear();
    m_Original.shrink_to_fit();
    return {};
}

// When deferred, the result is that of the last write, not of the values just marked.
Status FilePrefsStore::Save() {
    m_Pending = true;
    if (m_Deferred)
        return m_LastWrite;
    return Flush();
}

Status FilePrefsStore::Flush() {
    if (!m_Pending)
        return m_LastWrite;
    // Cleared even if the write then fails: the next Save tries again, and until then Flush only
    // repeats the stored failure.
    m_Pending = false;
    m_LastWrite = Write();
    return m_LastWrite;
}

// A default Status counts as success, so with nothing unreadable and nothing to keep aside
// `written` passes straight on to the replacement.
Status FilePrefsStore::Write() {
    Status written;
    if (!m_Unreadable.empty()) {
        written = Status::Failed("the file could not be read at start, so it is left alone",
                                 m_Unreadable);
    } else if (m_Aside != Aside::None) {
        // The file is replaced only once what it held is kept aside.
        written = KeepAside();
    }
    // The indent of -1 gives compact text, and the replace handler turns invalid UTF-8 in a key or
    // text into U+FFFD where the default handler would throw.
    if (written)
        written = ReplaceFile(
            m_Path, ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (written) {
        if (m_Failing)
            Log::Debug("Prefs: saving " + m_Path.string() + " works again");
        m_Failing = false;
        SetSaveError({});
        return {};
    }
    // A folder that cannot be written fails every save the same way: say it once, and the
    // game goes on with its values in memory.
    if (!m_Failing)
        Log::Error("Prefs: could not save " + m_Path.string() + ": " + written.error());
    m_Failing = true;
    SetSaveError(written.cause());
    return written;
}

} // namespace engine
