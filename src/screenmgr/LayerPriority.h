// The layers of the screen stack: a screen of a higher layer stays above every screen of a
// lower one, whatever the order of the requests. ScreenManager names it as its nested type.
#pragma once

#include <cstdint>

namespace ScreenMgr {

enum class LayerPriority : std::int32_t {
    Low = -100,
    Normal = 0,
    Popup = 100,
    High = 200,
    Alert = 300,
};

} // namespace ScreenMgr
