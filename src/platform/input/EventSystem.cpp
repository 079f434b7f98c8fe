#include "platform/input/EventSystem.h"

#include <algorithm>
#include <array>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/ICancelHandler.h"
#include "platform/input/Input.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/render/UIDrawOrder.h"

namespace engine {

EventSystem* EventSystem::Current() {
    World* world = World::Current();
    return world ? world->FindObjectOfType<EventSystem>() : nullptr;
}

Graphic* EventSystem::RaycastGraphic(Vec2 screenPixel) {
    Graphic* hit = nullptr;
    RaycastGraphics({&screenPixel, 1}, {&hit, 1});
    return hit;
}

void EventSystem::RaycastGraphics(std::span<const Vec2> pixels, std::span<Graphic*> hits) {
    for (Graphic*& hit : hits)
        hit = nullptr;
    World* world = World::Current();
    if (!world)
        return;
    const size_t n = std::min(pixels.size(), hits.size());
    UIDrawOrder::ForEachGraphic(*world, [&](Graphic& g, const Canvas& canvas) {
        if (!g.raycastTarget)
            return;
        const RectTransform* rt = g.gameObject().rectTransform();
        if (!rt)
            return;
        const Rect r = rt->CanvasRect();
        bool allows = false, asked = false;
        for (size_t i = 0; i < n; ++i) {
            if (!r.Contains(canvas.ScreenToCanvas(pixels[i])))
                continue;
            if (!asked) {
                allows = CanvasGroup::AllowsPointer(g.gameObject());
                asked = true;
            }
            if (allows)
                hits[i] = &g;
        }
    });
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

namespace {

// The button a graphic belongs to: the nearest one on it or above it. The answers for the
// objects last asked about are kept, so that the graphics of one button, drawn one after the
// other, look for it once.
class OwnerCache {
public:
    Button* Of(const Graphic& g) {
        const Transform* t = &g.transform();
        Button* button = nullptr;
        for (const Transform* up = t; up && !button; up = up->parent()) {
            if (const Entry* known = Find(up)) {
                if (up == t)
                    return known->button;
                button = known->button;
                break;
            }
            if (auto* b = up->gameObject().GetComponent<Button>(); b && b->isActiveAndEnabled())
                button = b;
        }
        m_Entries[m_Next] = {t, button};
        m_Next = (m_Next + 1) % m_Entries.size();
        return button;
    }

private:
    struct Entry {
        const Transform* transform = nullptr;
        Button* button = nullptr;
    };
    const Entry* Find(const Transform* t) const {
        for (const Entry& e : m_Entries)
            if (e.transform == t)
                return &e;
        return nullptr;
    }
    std::array<Entry, 16> m_Entries{};
    size_t m_Next = 0;
};

} // namespace

void EventSystem::CollectPressable(std::vector<Pressable>& out) {
    out.clear();
    World* world = World::Current();
    if (!world)
        return;
    // The buttons that take presses, where they are; then, for each one's centre, the
    // top-most graphic catching the pointer there, found in one walk for all of them.
    constexpr float SMALLEST = 4.0f;
    std::array<Canvas*, UIDrawOrder::MAX_CANVASES> canvases{};
    const int canvasCount = UIDrawOrder::SortedRootCanvases(*world, canvases);
    OwnerCache owners;
    UIDrawOrder::ForEachGraphic(canvases, canvasCount, [&](Graphic& g, const Canvas& canvas) {
        Button* b = owners.Of(g);
        if (!b || !b->interactable)
            return;
        for (const Pressable& p : out)
            if (p.button == b)
                return;
        const RectTransform* rt = b->gameObject().rectTransform();
        if (!rt)
            return;
        const Rect r = rt->CanvasRect();
        const Vec2 min = canvas.CanvasToScreen(r.Min());
        const Vec2 max = canvas.CanvasToScreen(r.Max());
        const Rect screen{min.x, min.y, max.x - min.x, max.y - min.y};
        const Vec2 centre = screen.Center();
        if (screen.width < SMALLEST || screen.height < SMALLEST || centre.x < 0 || centre.y < 0 ||
            centre.x >= Screen::width() || centre.y >= Screen::height())
            return;
        out.push_back({b, screen});
    });
    // The top-most hit of each centre is kept in the entry's button until the end: a button
    // whose centre another graphic covers loses its place.
    const size_t count = out.size();
    for (size_t i = 0; i < count; ++i)
        out.push_back({nullptr, {}});
    UIDrawOrder::ForEachGraphic(canvases, canvasCount, [&](Graphic& g, const Canvas& canvas) {
        if (!g.raycastTarget)
            return;
        const RectTransform* rt = g.gameObject().rectTransform();
        if (!rt)
            return;
        const Rect r = rt->CanvasRect();
        bool allows = false, asked = false;
        for (size_t i = 0; i < count; ++i) {
            if (!r.Contains(canvas.ScreenToCanvas(out[i].rect.Center())))
                continue;
            if (!asked) {
                allows = CanvasGroup::AllowsPointer(g.gameObject());
                asked = true;
            }
            if (allows)
                out[count + i].button = owners.Of(g);
        }
    });
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
        if (out[count + i].button == out[i].button)
            out[kept++] = out[i];
    out.resize(kept);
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
