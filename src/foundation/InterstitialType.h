// The moments at which a full-screen ad may be shown; each has its own ad unit.
#pragma once

#include <cstdint>

namespace Orvo {

enum class InterstitialType : int32_t {
    NONE = 0,
    LOST_FOCUS = 1,
    FIRST_ENTER_IN_GAME = 2,
    GAME_OVER = 3,
    PRESSED_BUTTON_HOME = 4,
};

// The enumeration's name ("GAME_OVER"); "UNKNOWN" for a value outside it.
const char* ToString(InterstitialType type);

} // namespace Orvo
