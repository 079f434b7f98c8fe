// Runs the game. Each runtime tells its own story from the steps of app/Launch.h: the desktop
// (a window, or headless; DesktopSession.cpp) reads the command line, opens its data folder,
// and runs frames until the run ends; the page (PageSession.cpp) takes its settings from its
// address and hands the session to the browser's animation frames.
#pragma once

#include <string>
#include <vector>

namespace Orvo::app {

// Returns the process exit code: 0 after a normal run, 2 for a bad command line or input (a
// page returns at once, its frames still to run).
int RunApp(const std::vector<std::string>& args);

} // namespace Orvo::app
