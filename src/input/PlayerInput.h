// Turns the touches of one finger into the game manager's three drag calls: pick up the
// block of a tray slot, move it, let it go (or cancel). The UI's own touch handling is off
// while a block is held.
#pragma once

#include <cstdint>

#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"

namespace engine {
class Camera;
class EventSystem;
} // namespace engine

namespace Orvo {

enum class FingerTouchState : int32_t { PRESSED = 0, HOLD = 1, RELEASED = 2 };

class PlayerInput : public BaseBehaviour {
public:
    static constexpr const char* SELECTION_AREA_TAGS[3] = {"Selection Area 1", "Selection Area 2",
                                                           "Selection Area 3"};

    // Set by the designer.
    engine::Ref<engine::Camera> m_MainCamera;
    engine::Ref<engine::EventSystem> m_EventSystem;

    void Configure();
    void EnableTouch(bool enable) { m_CanTouch = enable; }
    void EnableEventSystem(bool enable);
    void Update() override;

    bool canTouch() const { return m_CanTouch; }
    bool hasSelected() const { return m_HasSelected; }
    int32_t selectedIndex() const { return m_SelectedIndex; }
    FingerTouchState touchState() const { return m_CurrentTouchState; }

    void HandlePressed(engine::Vec2 touchPos);
    void HandleMove(engine::Vec2 touchPos);
    void HandleRelease(engine::Vec2 touchPos);

protected:
    void ReleaseFields() override;

private:
    engine::Vec3 ToWorld(engine::Vec2 screen) const;
    // Ends the drag of a touch that is gone without a release seen (no touch, another
    // finger, a touch the platform cancelled): the block is let go as cancelled.
    void CancelDrag();

    bool m_CanTouch = false;
    bool m_HasSelected = false;
    int32_t m_SelectedIndex = -1;
    int32_t m_CurrentFingerId = 0;
    FingerTouchState m_CurrentTouchState = FingerTouchState::RELEASED;
};

} // namespace Orvo
