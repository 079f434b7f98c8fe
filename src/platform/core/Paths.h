// Where the game keeps its files on this machine.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Result.h"

namespace engine {

// $XDG_DATA_HOME/tilvara, or ~/.local/share/tilvara; the working folder's "tilvara-data"
// when neither variable is set.
std::filesystem::path DefaultDataDir();

// A new empty folder, only this user's, in the system's temporary folder, its name starting
// with `prefix`.
Result<std::filesystem::path> MakeTempFolder(const std::string& prefix);

} // namespace engine
