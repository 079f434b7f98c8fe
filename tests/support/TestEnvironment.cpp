// The test binary's surroundings: no display or sound card is needed, the game's designer data
// is mounted, and libraries that keep process-wide state until exit are not reported as leaks
// by sanitizer builds.
#include <cstdlib>

#include "content/DesignerData.h"

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

const bool g_Environment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Orvo::app::MountDesignerData();
    return true;
}();

} // namespace
