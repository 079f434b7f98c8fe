/*
 * Chooses the data folder from the environment without creating it, and makes temporary folders on
 * disk, reporting failure as a Status rather than by throwing filesystem errors.
 */
#include "platform/core/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {

std::filesystem::path DefaultDataDir() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tilvara";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tilvara";
    return std::filesystem::path("tilvara-data");
}

Result<std::filesystem::path> MakeTempFolder(const std::string& prefix) {
    std::error_code failed;
    std::filesystem::path base = std::filesystem::temp_directory_path(failed);
    if (failed)
        return Status::Failed("no temporary folder (" + failed.message() + ")");
    // The six X's are required by mkdtemp, which overwrites them in place, so the string must be
    // writable and afterwards holds the real name.
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    // mkdtemp makes the folder for this user alone, under a name no other run has.
    if (!mkdtemp(pattern.data()))
        return Status::Failed("cannot make a folder in " + base.string() + " (" +
                              std::strerror(errno) + ")");
    return std::filesystem::path(pattern);
}

} // namespace engine
