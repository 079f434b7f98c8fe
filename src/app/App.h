// Runs the game: reads the command line, sets up the data folder, the preference store,
// the services and the world, then runs frames in a window or headless.
#pragma once

#include <string>
#include <vector>

namespace Orvo::app {

// Returns the process exit code: 0 after a normal run, 2 for a bad command line or input.
int RunApp(const std::vector<std::string>& args);

} // namespace Orvo::app
