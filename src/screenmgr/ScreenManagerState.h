// A description of the current world's screen manager for state documents: the current
// screen, the stack from bottom to top and the popup queue, by object name.
#pragma once

#include <nlohmann/json.hpp>

namespace ScreenMgr {

// {"current": name or null, "stack": [names], "popups": [names, current first]}; all null
// and empty when the current world has no active screen manager.
nlohmann::json DescribeScreenManager();

} // namespace ScreenMgr
