// Where the game keeps its files on this machine.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// $XDG_DATA_HOME/tilvara, or ~/.local/share/tilvara; the working folder's "tilvara-data"
// when neither variable is set.
std::filesystem::path DefaultDataDir();

// A new empty folder, only this user's, in the system's temporary folder, its name starting
// with `prefix`; empty with `error` set when none can be made.
std::filesystem::path MakeTempFolder(const std::string& prefix, std::string& error);

} // namespace engine
