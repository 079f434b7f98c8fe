// The preference store kept in one JSON file. Load moves an unreadable file aside instead of
// losing it; Save replaces the file atomically, so a crash leaves the old or the new file.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/prefs/PrefsStore.h"

namespace engine {

class FilePrefsStore final : public PrefsStore {
public:
    // Seconds since the Unix epoch, used to name files moved aside.
    using UnixClock = int64_t (*)();

    // A null clock reads the system clock.
    explicit FilePrefsStore(std::filesystem::path file, UnixClock clock = nullptr);

    // Replaces the values with the file's. Returns true when the file was read or does not exist
    // yet; false when it could not be read or was unreadable (then moved to
    // "<name>.bad-<seconds>"), in which case one error line is logged and the store is empty.
    bool Load();
    // Writes a temporary file beside the target, syncs it and renames it over the target.
    bool Save() override;
    const std::filesystem::path& Path() const { return m_path; }

private:
    void MoveAside(const std::string& fault);

    bool SaveOnce(std::string& error);

    std::filesystem::path m_path;
    bool m_failing = false;
    UnixClock m_clock;
};

} // namespace engine
