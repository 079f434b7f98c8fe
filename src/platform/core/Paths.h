// Where the game keeps its files on this machine.
#pragma once

#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/tilvara, or ~/.local/share/tilvara; the working folder's "tilvara-data"
// when neither variable is set.
std::filesystem::path DefaultDataDir();

} // namespace engine
