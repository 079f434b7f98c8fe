/*
 * Returns string literals, so the pointer stays valid for the whole run; a number cast to the
 * enumeration that matches no case leaves the switch and gives "UNKNOWN".
 */
#include "foundation/InterstitialType.h"

namespace Orvo {

const char* ToString(InterstitialType type) {
    switch (type) {
    case InterstitialType::NONE:
        return "NONE";
    case InterstitialType::LOST_FOCUS:
        return "LOST_FOCUS";
    case InterstitialType::FIRST_ENTER_IN_GAME:
        return "FIRST_ENTER_IN_GAME";
    case InterstitialType::GAME_OVER:
        return "GAME_OVER";
    case InterstitialType::PRESSED_BUTTON_HOME:
        return "PRESSED_BUTTON_HOME";
    }
    return "UNKNOWN";
}

} // namespace Orvo
