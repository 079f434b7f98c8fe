// The game manager's enumerations: the game state, whether a state-owned sequence runs, and
// why the app is about to lose focus.
#pragma once

#include <cstdint>

#include "foundation/ScreenType.h"

namespace Orvo {

enum class GameState : int32_t { StartUp = 0, Playing = 1, Replaying = 2, Lose = 3 };
enum class TaskState : int32_t { Idle = 0, Running = 1 };

const char* ToString(GameState state);
const char* ToString(TaskState state);
const char* ToString(ScreenType type);

} // namespace Orvo
