// The keyboard and gamepads, read as named actions and turned into what a finger would do. In
// play 1, 2 and 3 pick up a tray block, Tab and Shift+Tab (the shoulder buttons) pick the
// next or the previous one, the arrows (the D-pad, the stick) move the held block a cell at a
// time, Enter or Space (A) drops it and Escape (B) puts it back. Everywhere else the arrows and
// Tab move the focus ring over the buttons a finger could press now, Enter presses the one it
// is on, and P (Start) presses pause. With nothing held Escape stays the back key. The ring
// shows once a key or a pad is used and goes when a finger (or the mouse) touches the screen,
// which also takes over a block the keys hold.
//
// It acts at the start of each frame, right after the input is sampled and before any
// behaviour's Update, so that a held block's Escape is taken before the back key is read
// elsewhere and a finger's first touch finds the keys' block home. The ring follows what has
// the focus in the late update, once the screens' tweens have moved it.
#pragma once

#include <optional>
#include <vector>

#include "board/GridElementType.h"
#include "foundation/BaseBehaviour.h"
#include "input/FocusNavigator.h"
#include "input/KeyboardDrag.h"
#include "platform/core/World.h"
#include "platform/input/InputActions.h"

namespace engine {
class Button;
}

namespace Orvo {

class Board;
class BlockSpawner;
class FocusRing;
class PlayerInput;

class ActionInput : public BaseBehaviour {
public:
    // Set by the designer.
    engine::Ref<PlayerInput> m_Input;
    engine::Ref<Board> m_Board;
    engine::Ref<BlockSpawner> m_Spawner;
    engine::Ref<FocusRing> m_Ring;
    engine::Ref<engine::Button> m_PauseButton;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // What the keys hold: the slot (-1 for none), the cell under its first element, every
    // cell it covers.
    int heldSlot() const { return m_Drag.slot(); }
    std::optional<GridCoordinate> heldCell() const { return m_Drag.cell(); }
    bool heldAtRest() const { return m_Drag.restingOnCursor(); }
    void HeldCells(std::vector<GridCoordinate>& out) const { m_Drag.Cells(out); }
    // Where the focus is while the ring is up; empty otherwise.
    FocusTarget focus() const;
    bool ringShown() const;
    bool keysInUse() const { return m_KeysInUse; }

protected:
    void ReleaseFields() override;

private:
    struct Early final : engine::FrameSystem {
        ActionInput* owner = nullptr;
        void OnFrameStart() override;
    };
    void FrameStart();
    void Act(engine::InputAction action, bool firstPress);
    void ActHolding(engine::InputAction action);
    void Pick(int slot);
    void Press(engine::Button& button);
    // Screen rectangles of the tray's blocks in view where a finger could press them (no UI
    // over them); the ring may rest there.
    FocusNavigator::SlotRects TraySlots() const;
    // Whether a press on the tray would pick a block up now.
    bool CanPick() const;

    Early m_Early;
    bool m_Added = false;
    KeyboardDrag m_Drag;
    FocusNavigator m_Nav;
    bool m_KeysInUse = false;
};

} // namespace Orvo
