// The keyboard's and a gamepad's focus ring: a white line edged in dark around what has the
// focus, a little outside it, on a canvas of its own drawn over everything (popups and
// full-screen ads included). A round button gets a circle, anything else a rounded rectangle.
// It catches no pointer.
#pragma once

#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Canvas;
class World;
namespace ui {
class Image;
}
} // namespace engine

namespace Orvo {

class FocusRing : public BaseBehaviour {
public:
    // Canvas units between what has the focus and the ring's inside edge.
    static constexpr float GAP = 10.0f;
    // Rings wider than this take the circle with the thinner line.
    static constexpr float LARGE_CIRCLE = 260.0f;

    // Set by the designer.
    engine::Ref<engine::Canvas> m_Canvas;
    engine::Ref<engine::ui::Image> m_Ring;

    // Around `screenRect` (pixels, origin bottom left): a circle when `round`.
    void Show(const engine::Rect& screenRect, bool round);
    void Hide();
    bool shown() const;

protected:
    void ReleaseFields() override;
};

// Builds the ring, hidden, on a canvas drawn after every other one.
FocusRing* BuildFocusRing(engine::World& world);

} // namespace Orvo
