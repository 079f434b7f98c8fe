// Where the keyboard's and a gamepad's focus rests: on a button a finger could press now, or
// on a tray slot whose block a finger could pick up now. The arrows move it to the nearest
// place that way, Tab over the buttons in reading order. It starts where a player looks first:
// when a screen or popup comes up, on its start button (Play on home, Replay on game over, a
// popup's main button); when a popup goes, back where it was before the popup came; in play,
// on the tray. A button it rests on is the UI's selection too, so that the screen framework's
// back action sees it.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/EventSystem.h"

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace Orvo {

struct FocusTarget {
    engine::Ref<engine::Button> button;
    int slot = -1;

    bool empty() const { return !button && slot < 0; }
    bool operator==(const FocusTarget& other) const {
        return slot == other.slot && button.Get() == other.button.Get();
    }
};

class FocusNavigator {
public:
    static constexpr int SLOTS = 3;
    static constexpr size_t MAX_PLACES = 48;
    // How long a focus that lost its button waits, with nowhere to rest, for that button to
    // take presses again or for the next screen's start button (3 s): a popup covers the
    // buttons before its own are there, its buttons leave before the covered ones are back,
    // and a screen's main button pops in after its other parts. A key pressed meanwhile
    // starts the focus at once.
    static constexpr int RETURN_WAIT_FRAMES = 180;
    using SlotRects = std::array<std::optional<engine::Rect>, SLOTS>;

    FocusNavigator();

    // Reads what can take the focus now: every button a finger could press (focusable ones),
    // and, while no screen or popup with a start button is up, the tray slots given (screen
    // rectangles of the tray's blocks).
    // Keeps the focus where it is while that place is still there, and moves it as the
    // screens come and go (see above).
    void Refresh(const SlotRects& slots);
    // Forgets where the focus was: it starts afresh at the next Refresh (the ring was hidden).
    void Restart();

    const FocusTarget& target() const { return m_Target; }
    std::optional<engine::Rect> targetRect() const;
    // A tray slot can take the focus now, and no screen or popup with a start button is up.
    bool inPlay() const;
    bool slotOffered(int slot) const;
    // The offered slot after `from` (delta 1) or before it (-1), wrapping; `from` itself
    // when it is the only one, -1 when none is offered.
    int CycleSlot(int from, int delta) const;
    bool Has(const engine::Button* button) const;

    // An arrow: to the nearest place that way; true when the focus moved.
    bool Move(engine::Vec2 direction);
    // Tab: the next (1) or previous (-1) button in reading order.
    void Step(int delta);
    void Focus(const FocusTarget& target);
    // A key was pressed: with the focus nowhere (waiting for a popup to go), it starts.
    void EnsureTarget();

private:
    struct Place {
        FocusTarget target;
        engine::Rect rect;
        bool start = false;
    };
    int IndexOf(const FocusTarget& target) const;
    FocusTarget ChooseStart() const;
    void Select(const FocusTarget& target);

    std::vector<engine::EventSystem::Pressable> m_Pressable;
    std::vector<Place> m_Places;
    std::vector<engine::Rect> m_Rects;
    std::vector<int> m_Order;
    // The start buttons up in the last Refresh: one that was not is a screen coming up.
    std::vector<engine::Ref<engine::Button>> m_Starts;
    std::vector<engine::Ref<engine::Button>> m_PreviousStarts;
    FocusTarget m_Target;
    // Where the focus was when a popup's start button took it, to go back to after.
    FocusTarget m_Return;
    // The button the focus lost (covered, or gone with its screen), and how many frames ago.
    FocusTarget m_Lost;
    int m_LostFrames = 0;
    // The tray slot the focus was last on, so that it comes back near there.
    int m_TraySlot = 0;
    bool m_Fresh = true;
    engine::Ref<engine::GameObject> m_Selected;
};

} // namespace Orvo
