// The preference store kept in one JSON file. Load reads the file key by key and keeps a copy
// of a file it had to mend; it never replaces a file it could not read, nor a damaged one
// before a whole copy of it is kept aside. Save replaces the file atomically, so a crash
// leaves the old or the new file; with deferred saves every Save of one frame reaches the disk
// as one replacement at Flush.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/prefs/PrefsStore.h"

namespace engine {

class FilePrefsStore final : public PrefsStore {
public:
    // Seconds since the Unix epoch, used to name files moved aside.
    using UnixClock = int64_t (*)();

    // The largest file that is read; a larger one is moved aside.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 16u << 20;

    // A null clock reads the system clock.
    explicit FilePrefsStore(std::filesystem::path file, UnixClock clock = nullptr);
    // Writes a save that is still pending.
    ~FilePrefsStore() override;

    // Replaces the values with the file's, and fails unless it was read whole (each failure is
    // logged). A missing file is an empty store. A file with bad values keeps every good one;
    // the bad ones are logged and the file is copied to "<name>.bad-<seconds>". A file that is
    // no JSON document, or is larger than MAX_FILE_BYTES, is moved there and the store starts
    // empty. When the copy or the move fails (a full disk, an I/O error), it is tried again at
    // every save, and the file is not replaced until it has worked. A file that exists but
    // cannot be read (no permission, an I/O error, not a regular file) is left alone: the
    // store starts empty, lives in memory only, and every save reports why.
    Status Load();
    // With deferred saves, marks the values to be written at the next Flush, failing while the
    // last write failed; otherwise writes them at once.
    Status Save() override;
    // Writes the values if a save is pending; fails while writing fails.
    Status Flush();
    void DeferSaves(bool defer) { m_Deferred = defer; }
    // How duplicated values and score keys are settled while reading.
    void SetReadRules(PrefsReadRules rules) { m_Rules = std::move(rules); }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    // What must be kept aside before the file may be replaced.
    enum class Aside { None, Move, Copy };

    // Moves the damaged file aside, or keeps a copy of the mended one.
    Status KeepAside();
    Status Write();

    std::filesystem::path m_Path;
    UnixClock m_Clock;
    PrefsReadRules m_Rules;
    // Set when the file could not be read: it is never written over.
    std::string m_Unreadable;
    Aside m_Aside = Aside::None;
    // The file as it was read, while its copy is still to be kept.
    std::string m_Original;
    // What was wrong with a file moved aside.
    std::string m_Fault;
    bool m_AsideFailed = false;
    // Why the last write failed, while it fails.
    Status m_LastWrite;
    bool m_Deferred = false;
    bool m_Pending = false;
    bool m_Failing = false;
};

} // namespace engine
