// One finger on the screen as the game reads it for a frame: its id, where it is in screen
// pixels (origin at the bottom left), how far it moved since the last frame and its phase.
#pragma once

#include "platform/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Canceled;
};

} // namespace engine
