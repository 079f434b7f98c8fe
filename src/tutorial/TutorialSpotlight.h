// The tutorial's dimming layer with holes: flat pieces that cover the whole canvas except the
// rectangles of the hole objects (the highlight frame, the spot over the offered block).
// Laid out again before every drawn frame, so the holes follow their objects.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace Orvo {

class TutorialSpotlight : public engine::Behaviour {
public:
    static constexpr int MAX_HOLES = 2;
    // Two holes cut the canvas into at most five bands of at most three pieces; the outer
    // bands hold one piece each.
    static constexpr int MAX_PIECES = 11;
    // How far the pieces reach past any hole, in canvas units: beyond any screen.
    static constexpr float REACH = 20000.0f;

    // Objects whose canvas rectangles are left uncovered while they are active.
    std::array<engine::Ref<engine::GameObject>, MAX_HOLES> m_Holes;
    // UI rectangles laid out as the covering pieces; unused ones get no size.
    std::array<engine::Ref<engine::GameObject>, MAX_PIECES> m_Pieces;

    void LateUpdate() override { Refresh(); }
    void Refresh() const;

    // Fills `out` with the rectangles covering everything outside the holes; returns how
    // many. Holes may overlap or touch.
    static int CoverOutside(const engine::Rect* holes, int holeCount,
                            std::array<engine::Rect, MAX_PIECES>& out);
};

} // namespace Orvo
