/*
 * Takes the first of two environment variables that is set and not empty, and only builds the path
 * without creating any folder.
 */
#include "platform/core/Paths.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tilvara";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tilvara";
    return std::filesystem::path("tilvara-data");
}

} // namespace engine
