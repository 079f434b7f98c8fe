#include "platform/input/EventSystem.h"

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/ICancelHandler.h"
#include "platform/input/Input.h"
#include "platform/input/UIDrawOrder.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"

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
    for (const Transform* t = &hit->transform(); t; t = t->parent())
        if (auto* b = t->gameObject().GetComponent<Button>(); b && b->isActiveAndEnabled())
            return b;
    return nullptr;
}

std::optional<Rect> EventSystem::PressableRect(const Button& button) {
    if (!button.interactable || !button.isActiveAndEnabled())
        return std::nullopt;
    const RectTransform* rt = button.gameObject().rectTransform();
    if (!rt)
        return std::nullopt;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &button.transform(); t && !canvas; t = t->parent())
        canvas = t->gameObject().GetComponent<Canvas>();
    if (!canvas)
        canvas = Canvas::Main();
    if (!canvas)
        return std::nullopt;
    const Rect r = rt->CanvasRect();
    const Vec2 min = canvas->CanvasToScreen(r.Min());
    const Vec2 max = canvas->CanvasToScreen(r.Max());
    const Rect screen{min.x, min.y, max.x - min.x, max.y - min.y};
    // A few pixels across at least: a button popping in from nothing is not there yet.
    constexpr float SMALLEST = 4.0f;
    const Vec2 centre = screen.Center();
    if (screen.width < SMALLEST || screen.height < SMALLEST || centre.x < 0 || centre.y < 0 ||
        centre.x >= Screen::width() || centre.y >= Screen::height())
        return std::nullopt;
    if (ButtonAt(centre) != &button)
        return std::nullopt;
    return screen;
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
