// Who opened the rating popup, and whether a popup is on screen.
#pragma once

#include <cstdint>

enum class GUIRatingShowBy : int32_t { BY_GAME_OVER = 0, BY_HOME = 1, BY_GAMEPLAY = 2 };
// SHOWING while on screen; HIDING otherwise. Changes only when an animation completes.
enum class GUIPopupState : int32_t { SHOWING = 0, HIDING = 1 };
