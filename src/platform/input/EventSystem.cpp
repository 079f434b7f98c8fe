/*
 * Turns the frame's touches and the back key into button presses and cancel calls. Update follows
 * one finger at a time: its id and the button it went down on are kept between frames, and the
 * press happens only if ButtonAt finds that same button at the release point. Submit, Cancel and
 * Click reach the UI without a touch, each after its own checks. DropPress clears the kept press,
 * both from Update and from OnDisable.
 */
#include "platform/input/EventSystem.h"

#include "platform/core/World.h"
#include "platform/input/ICancelHandler.h"
#include "platform/input/Input.h"
#include "platform/render/Button.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/UIDrawOrder.h"

namespace engine {

EventSystem* EventSystem::Current() {
    World* world = World::Current();
    return world ? world->FindObjectOfType<EventSystem>() : nullptr;
}

Graphic* EventSystem::RaycastGraphic(Vec2 screenPixel) {
    World* world = World::Current();
    if (!world)
        return nullptr;
    Graphic* hit = nullptr;
    // Each later match replaces the earlier one, so the last graphic visited wins and the walk
    // cannot stop at the first hit.
    UIDrawOrder::ForEachGraphic(*world, [&](Graphic& g, const Canvas& canvas) {
        if (!g.raycastTarget)
            return;
        const RectTransform* rt = g.gameObject().rectTransform();
        if (rt && rt->CanvasRect().Contains(canvas.ScreenToCanvas(screenPixel)) &&
            CanvasGroup::AllowsPointer(g.gameObject()))
            hit = &g;
    });
    return hit;
}

Button* EventSystem::ButtonAt(Vec2 screenPixel) {
    Graphic* hit = RaycastGraphic(screenPixel);
    if (!hit)
        return nullptr;
    // A button that is off does not end the climb, so one further up can still be found. One that
    // is merely not interactable is returned.
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        if (auto* b = t->gameObject().GetComponent<Button>(); b && b->isActiveAndEnabled())
            return b;
    return nullptr;
}

bool EventSystem::Submit() {
    GameObject* selected = m_Selected.Get();
    if (!isActiveAndEnabled() || !selected || !selected->activeInHierarchy())
        return false;
    Button* b = selected->GetComponent<Button>();
    if (!b || !b->interactable || !b->isActiveAndEnabled())
        return false;
    b->Press();
    return true;
}

bool EventSystem::Cancel() {
    GameObject* selected = m_Selected.Get();
    if (!isActiveAndEnabled() || !selected || !selected->activeInHierarchy())
        return false;
    for (const auto& c : selected->components()) {
        auto* handler = dynamic_cast<ICancelHandler*>(c.get());
        if (!handler || c->IsDestroyRequested())
            continue;
        // A component that is not a Behaviour has no enabled flag to test here, so it counts as
        // enabled.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled())
            continue;
        handler->OnCancel();
        return true;
    }
    return false;
}

bool EventSystem::Click(Button& button) {
    if (!isActiveAndEnabled() || !button.interactable || !button.isActiveAndEnabled() ||
        !CanvasGroup::AllowsPointer(button.gameObject()))
        return false;
    button.Press();
    return true;
}

void EventSystem::DropPress() {
    m_PointerFinger = -1;
    m_PressTarget.Reset();
}

void EventSystem::OnDisable() {
    DropPress();
}

void EventSystem::Update() {
    // The back key is the cancel button of whatever is selected, as on a phone.
    if (Input::backKeyUp())
        Cancel();
    const int count = Input::touchCount();
    if (m_PointerFinger >= 0) {
        const Touch* pointer = nullptr;
        for (int i = 0; i < count && !pointer; ++i)
            if (Input::GetTouch(i).fingerId == m_PointerFinger)
                pointer = &Input::GetTouch(i);
        if (!pointer || pointer->phase == TouchPhase::Canceled) {
            DropPress();
        } else if (pointer->phase == TouchPhase::Ended) {
            Button* target = m_PressTarget.Get();
            // The target is copied out first, then the state is cleared before Press, so a
            // listener that runs during the press finds none in progress.
            DropPress();
            if (target && ButtonAt(pointer->position) == target) {
                target->Press();
                // A listener may have switched the event system off.
                if (!isActiveAndEnabled())
                    return;
            }
        }
    }
    if (m_PointerFinger >= 0)
        return;
    // Also reached in the frame a press ends, so another finger going down then starts the next
    // press. The finger is claimed even with no button under it, and sliding onto one later clicks
    // nothing.
    for (int i = 0; i < count; ++i) {
        const Touch& t = Input::GetTouch(i);
        if (t.phase == TouchPhase::Began) {
            m_PointerFinger = t.fingerId;
            m_PressTarget = ButtonAt(t.position);
            return;
        }
    }
}

} // namespace engine
