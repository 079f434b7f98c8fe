#include "input/PlayerInput.h"

#include "ads/AdmobManager.h"
#include "input/BlockDragTarget.h"
#include "platform/core/GameObject.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/EventSystem.h"
#include "platform/input/Input.h"
#include "platform/input/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"

namespace Orvo {

void PlayerInput::ReleaseFields() {
    m_MainCamera.Reset();
    m_EventSystem.Reset();
}

void PlayerInput::Configure() {
    engine::Input::SetMultiTouchEnabled(false);
    m_CanTouch = true;
}

void PlayerInput::EnableEventSystem(bool enable) {
    if (auto* es = m_EventSystem.Get())
        es->SetEnabled(enable);
}

// Uses the assigned camera, else the main one; with neither, the screen coordinates pass through
// unchanged. The z that the camera gives is dropped for 0.
engine::Vec3 PlayerInput::ToWorld(engine::Vec2 screen) const {
    const engine::Camera* camera = m_MainCamera.Get();
    if (!camera)
        camera = engine::Camera::Main();
    engine::Vec3 w = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f})
                            : engine::Vec3{screen.x, screen.y, 0.0f};
    return {w.x, w.y, 0.0f};
}

void PlayerInput::Update() {
    if (!m_CanTouch)
        return;
    // A full-screen ad (or another vendor screen) over the game takes every touch: a drag
    // it comes up over ends there, its block sent home and the UI answering again, so the
    // block is not left lifted under the screen and the screen's own buttons work.
    const engine::GameServices* gs = engine::Services::Current().gameServices;
    if ((AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing()) ||
        (gs && gs->IsShowingUI())) {
        CancelDrag();
        return;
    }
    if (engine::Input::touchCount() == 1) {
        const engine::Touch& touch = engine::Input::GetTouch(0);
        if (m_CurrentTouchState == FingerTouchState::RELEASED)
            m_CurrentFingerId = touch.fingerId;
        if (touch.fingerId == m_CurrentFingerId) {
            switch (touch.phase) {
            case engine::TouchPhase::Began:
                // The touch before it never ended where it could be seen (the platform
                // cancelled it and the finger came down again at once): its drag ends first.
                CancelDrag();
                m_CurrentTouchState = FingerTouchState::PRESSED;
                HandlePressed(touch.position);
                break;
            case engine::TouchPhase::Moved:
                m_CurrentTouchState = FingerTouchState::HOLD;
                HandleMove(touch.position);
                break;
            case engine::TouchPhase::Ended:
                m_CurrentTouchState = FingerTouchState::RELEASED;
                HandleRelease(touch.position);
                break;
            default:
                break;
            }
            return;
        }
    }
    CancelDrag();
}

void PlayerInput::CancelDrag() {
    if (m_CurrentTouchState == FingerTouchState::RELEASED)
        return;
    m_CurrentTouchState = FingerTouchState::RELEASED;
    // A touch that picked nothing up (it began off the tray, or on the UI) has no drag to end:
    // the slot of an earlier drag, or a block the keys hold now, is not its to let go.
    if (!m_HasSelected)
        return;
    m_HasSelected = false;
    EnableEventSystem(true);
    if (m_SelectedIndex >= 0)
        if (BlockDragTarget* target = BlockDragTarget::Current())
            target->UnselectBlock(m_SelectedIndex, {0, 0, 0}, true);
}

void PlayerInput::HandlePressed(engine::Vec2 touchPos) {
    // A press that starts on UI catching the pointer (a button, the banner, a popup) is the
    // UI's, not a pick-up of a block under it.
    if (engine::EventSystem::RaycastGraphic(touchPos))
        return;
    engine::Vec3 w = ToWorld(touchPos);
    engine::BoxCollider2D* hit = engine::Physics2D::OverlapPoint(w.xy());
    if (!hit)
        return;
    // A hit area without one of the three tray tags is not a tray slot; ignore the press.
    int index = -1;
    for (int i = 0; i < 3; ++i)
        if (hit->gameObject().CompareTag(SELECTION_AREA_TAGS[i]))
            index = i;
    if (index < 0)
        return;
    m_HasSelected = true;
    m_SelectedIndex = index;
    if (BlockDragTarget* target = BlockDragTarget::Current())
        target->SelectBlock(m_SelectedIndex, {w.x, w.y, 0.0f});
    EnableEventSystem(false);
}

void PlayerInput::HandleMove(engine::Vec2 touchPos) {
    if (m_HasSelected)
        if (BlockDragTarget* target = BlockDragTarget::Current())
            target->MoveBlock(m_SelectedIndex, ToWorld(touchPos));
}

void PlayerInput::HandleRelease(engine::Vec2 touchPos) {
    if (m_HasSelected) {
        if (BlockDragTarget* target = BlockDragTarget::Current())
            target->UnselectBlock(m_SelectedIndex, ToWorld(touchPos), false);
        m_HasSelected = false;
    }
    EnableEventSystem(true);
}

} // namespace Orvo
