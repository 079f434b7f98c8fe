#include "input/ActionInput.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ads/AdmobManager.h"
#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "input/FocusRing.h"
#include "input/PlayerInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/EventSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Physics2D.h"
#include "platform/render/Button.h"
#include "platform/render/Camera.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"

namespace Orvo {
namespace {

engine::Vec2 DirectionOf(engine::InputAction action) {
    switch (action) {
    case engine::InputAction::Up:
        return {0.0f, 1.0f};
    case engine::InputAction::Down:
        return {0.0f, -1.0f};
    case engine::InputAction::Left:
        return {-1.0f, 0.0f};
    case engine::InputAction::Right:
        return {1.0f, 0.0f};
    default:
        return {};
    }
}

int SlotOf(engine::InputAction action) {
    switch (action) {
    case engine::InputAction::Slot1:
        return 0;
    case engine::InputAction::Slot2:
        return 1;
    case engine::InputAction::Slot3:
        return 2;
    default:
        return -1;
    }
}

bool TouchBegan() {
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began)
            return true;
    return false;
}

// A full-screen ad or the leaderboard over the game: it takes every touch, and every key.
bool VendorScreenUp() {
    if (Orvo::AdmobManager::s_InstanceExists() &&
        Orvo::AdmobManager::Instance()->IsInterstitialShowing())
        return true;
    const engine::GameServices* gs = engine::Services::Current().gameServices;
    return gs && gs->IsShowingUI();
}

// A round button is as wide as it is tall.
bool Round(const engine::Rect& r) {
    return std::fabs(r.width - r.height) <= 0.05f * std::max(r.width, r.height);
}

} // namespace

void ActionInput::ReleaseFields() {
    m_Input.Reset();
    m_Board.Reset();
    m_Spawner.Reset();
    m_Ring.Reset();
    m_PauseButton.Reset();
    m_Drag.board.Reset();
    m_Drag.spawner.Reset();
    m_Drag.input.Reset();
}

void ActionInput::Awake() {
    m_Early.owner = this;
    m_Drag.board = m_Board;
    m_Drag.spawner = m_Spawner;
    m_Drag.input = m_Input;
}

void ActionInput::OnEnable() {
    if (!m_Added) {
        world().AddFrameSystem(&m_Early);
        m_Added = true;
    }
}

void ActionInput::OnDisable() {
    m_Drag.PutBack();
    if (m_Added) {
        world().RemoveFrameSystem(&m_Early);
        m_Added = false;
    }
    if (FocusRing* ring = m_Ring.Get())
        ring->Hide();
}

void ActionInput::Early::OnFrameStart() {
    owner->FrameStart();
}

bool ActionInput::CanPick() const {
    // As for a finger: the game takes touches, none is down and no finger holds a block.
    const PlayerInput* input = m_Input.Get();
    return input && input->canTouch() && !VendorScreenUp() && !input->hasSelected() &&
           engine::Input::touchCount() == 0;
}

FocusNavigator::SlotRects ActionInput::TraySlots() const {
    FocusNavigator::SlotRects rects{};
    const BlockSpawner* spawner = m_Spawner.Get();
    const engine::Camera* camera = engine::Camera::Main();
    if (!spawner || !camera)
        return rects;
    // Where a finger would press each slot: nothing of the UI over it (one walk over the UI
    // for the three), and the slot's own hit area.
    std::array<engine::Vec2, FocusNavigator::SLOTS> presses{};
    std::array<engine::Vec2, FocusNavigator::SLOTS> pixels{};
    std::array<engine::Graphic*, FocusNavigator::SLOTS> covers{};
    std::array<bool, FocusNavigator::SLOTS> candidate{};
    for (int i = 0; i < FocusNavigator::SLOTS; ++i) {
        const Block* block = spawner->GetBlock(i);
        const size_t s = static_cast<size_t>(i);
        if (!block || block->elements().empty() || s >= spawner->m_SpawningPositions.size())
            continue;
        const engine::GameObject* area = spawner->m_SpawningPositions[s].Get();
        const auto* collider = area ? area->GetComponent<engine::BoxCollider2D>() : nullptr;
        if (!collider)
            continue;
        presses[s] = collider->bounds().Center();
        pixels[s] = camera->WorldToScreenPoint({presses[s].x, presses[s].y, 0}).xy();
        candidate[s] = true;
    }
    if (std::none_of(candidate.begin(), candidate.end(), [](bool c) { return c; }))
        return rects;
    engine::EventSystem::RaycastGraphics(pixels, covers);
    for (int i = 0; i < FocusNavigator::SLOTS; ++i) {
        const size_t s = static_cast<size_t>(i);
        if (!candidate[s] || covers[s])
            continue;
        const Block* block = spawner->GetBlock(i);
        const engine::Vec2 press = presses[s];
        const engine::BoxCollider2D* hit = engine::Physics2D::OverlapPoint(press);
        if (!hit || !hit->gameObject().CompareTag(PlayerInput::SELECTION_AREA_TAGS[s]))
            continue;
        // The block as it is drawn, each element a unit square at its own scale.
        engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const engine::Transform* e : block->elements()) {
            const engine::Vec3 p = e->position();
            const float half = 0.5f * std::fabs(e->lossyScale().x);
            lo = {std::min(lo.x, p.x - half), std::min(lo.y, p.y - half)};
            hi = {std::max(hi.x, p.x + half), std::max(hi.y, p.y + half)};
        }
        const engine::Vec2 a = camera->WorldToScreenPoint({lo.x, lo.y, 0}).xy();
        const engine::Vec2 b = camera->WorldToScreenPoint({hi.x, hi.y, 0}).xy();
        const engine::Rect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                                std::fabs(b.y - a.y)};
        // A tray sliding in or away is not there yet.
        const engine::Vec2 centre = rect.Center();
        if (centre.x < 0 || centre.y < 0 || centre.x >= engine::Screen::width() ||
            centre.y >= engine::Screen::height())
            continue;
        rects[s] = rect;
    }
    return rects;
}

void ActionInput::FrameStart() {
    if (!isActiveAndEnabled())
        return;
    // A finger (or the mouse) takes over: the ring goes, and a block the keys hold goes home.
    if (TouchBegan()) {
        m_KeysInUse = false;
        m_Drag.PutBack();
    }
    // A full-screen ad or the leaderboard coming up over a held block ends the hold, as it
    // ends a finger's drag: the block is not left lifted under it.
    if (VendorScreenUp())
        m_Drag.PutBack();
    m_Drag.Follow();
    if (m_Drag.holding() && engine::Input::backKeyUp()) {
        // Escape puts the held block back, and is no back key this frame.
        if (engine::InputSystem* system = engine::InputSystem::Current())
            system->ConsumeBackKey();
        m_Drag.PutBack();
    }
    const int count = engine::Input::actionCount();
    if (count == 0)
        return;
    const bool firstPress = !m_KeysInUse;
    if (firstPress) {
        m_KeysInUse = true;
        m_Nav.Restart();
    }
    m_Nav.Refresh(TraySlots());
    for (int i = 0; i < count; ++i)
        Act(engine::Input::GetAction(i), firstPress && i == 0);
    m_Drag.Follow();
}

void ActionInput::Pick(int slot) {
    if (!m_Nav.slotOffered(slot) || !CanPick() || !m_Drag.Pick(slot))
        return;
    m_Nav.Focus(FocusTarget{nullptr, slot});
}

void ActionInput::Press(engine::Button& button) {
    // As a finger's click: only where a pointer could press it now.
    if (engine::EventSystem* events = engine::EventSystem::Current())
        events->Click(button);
    else
        button.Press();
}

void ActionInput::ActHolding(engine::InputAction action) {
    // Nothing moves the block while a drop waits for it to arrive, or while the game takes
    // no touches (a placement landing).
    const PlayerInput* input = m_Input.Get();
    if (m_Drag.dropPending() || !input || !input->canTouch() || VendorScreenUp())
        return;
    using engine::InputAction;
    switch (action) {
    case InputAction::Up:
    case InputAction::Down:
    case InputAction::Left:
    case InputAction::Right: {
        const engine::Vec2 d = DirectionOf(action);
        m_Drag.Move(static_cast<int>(d.x), static_cast<int>(d.y));
        break;
    }
    case InputAction::Next:
    case InputAction::Previous: {
        const int to = m_Nav.CycleSlot(m_Drag.slot(), action == InputAction::Next ? 1 : -1);
        if (to >= 0 && to != m_Drag.slot()) {
            m_Drag.SwitchTo(to);
            m_Nav.Focus(FocusTarget{nullptr, to});
        }
        break;
    }
    case InputAction::Slot1:
    case InputAction::Slot2:
    case InputAction::Slot3:
        if (const int to = SlotOf(action); m_Nav.slotOffered(to) && to != m_Drag.slot()) {
            m_Drag.SwitchTo(to);
            m_Nav.Focus(FocusTarget{nullptr, to});
        }
        break;
    case InputAction::Submit:
        m_Drag.RequestDrop();
        break;
    case InputAction::Pause:
        break;
    }
}

void ActionInput::Act(engine::InputAction action, bool firstPress) {
    if (m_Drag.holding()) {
        ActHolding(action);
        return;
    }
    m_Nav.EnsureTarget();
    using engine::InputAction;
    switch (action) {
    case InputAction::Up:
    case InputAction::Down:
    case InputAction::Left:
    case InputAction::Right:
        // The first press shows where the focus is; the next ones move it.
        if (!firstPress)
            m_Nav.Move(DirectionOf(action));
        break;
    case InputAction::Next:
    case InputAction::Previous: {
        const int delta = action == InputAction::Next ? 1 : -1;
        if (!m_Nav.inPlay()) {
            // As an arrow's, the first press shows where the focus starts.
            if (!firstPress)
                m_Nav.Step(delta);
            break;
        }
        // In play Tab picks up a block: the one the ring is on, else the first (or last).
        const FocusTarget& at = m_Nav.target();
        Pick(at.slot >= 0 ? at.slot : m_Nav.CycleSlot(-1, delta));
        break;
    }
    case InputAction::Slot1:
    case InputAction::Slot2:
    case InputAction::Slot3:
        Pick(SlotOf(action));
        break;
    case InputAction::Submit: {
        const FocusTarget at = m_Nav.target();
        if (at.slot >= 0)
            Pick(at.slot);
        else if (engine::Button* button = at.button.Get())
            Press(*button);
        break;
    }
    case InputAction::Pause:
        if (engine::Button* pause = m_PauseButton.Get(); pause && m_Nav.Has(pause))
            Press(*pause);
        break;
    }
}

void ActionInput::LateUpdate() {
    FocusRing* ring = m_Ring.Get();
    if (!m_KeysInUse) {
        if (ring)
            ring->Hide();
        return;
    }
    m_Nav.Refresh(TraySlots());
    const std::optional<engine::Rect> rect = m_Nav.targetRect();
    if (!ring)
        return;
    // A held block is the focus itself: it is drawn lifted where it would land.
    if (m_Drag.holding() || !rect) {
        ring->Hide();
        return;
    }
    ring->Show(*rect, m_Nav.target().button && Round(*rect));
}

FocusTarget ActionInput::focus() const {
    return ringShown() ? m_Nav.target() : FocusTarget{};
}

bool ActionInput::ringShown() const {
    const FocusRing* ring = m_Ring.Get();
    return ring && ring->shown();
}

} // namespace Orvo
