// Why the app is about to lose focus (an ad, a store page, the leaderboard…): recorded by the
// game and the services before they leave the screen, read when focus comes back.
#pragma once

#include <cstdint>

namespace Orvo {

enum class ScreenType : int32_t {
    NORMAL = 0,
    SHOWING_ADS = 1,
    CLICKED_ADS = 2,
    RATING = 3,
    POLICY = 4,
    LEADERBOARD = 5,
};

} // namespace Orvo
