/*
 * Finds the screen point of a named button and touches it with one finger. The point from Find
 * goes to Press, and the next BeforeFrame lifts the finger; m_Down links the two, so a frame with
 * nothing pressed sends no touch.
 */
#include "harness/ButtonTap.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"

namespace Orvo::app {

std::optional<engine::Vec2> ButtonTap::Find(engine::World& world, const std::string& name,
                                            std::string& why) {
    engine::GameObject* go = world.Find(name);
    engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
    const engine::RectTransform* rect = go ? go->rectTransform() : nullptr;
    if (!button || !button->isActiveAndEnabled() || !rect) {
        why = "no active button named \"" + name + "\" to tap";
        return std::nullopt;
    }
    const engine::Canvas* canvas = nullptr;
    // The nearest canvas decides the mapping to pixels, so the walk starts at the button's own
    // object and stops at the first one found.
    for (const engine::Transform* t = &go->transform(); t && !canvas; t = t->parent())
        canvas = t->gameObject().GetComponent<engine::Canvas>();
    if (!canvas)
        canvas = engine::Canvas::Main();
    const engine::Vec2 centre = rect->CanvasRect().Center();
    const engine::Vec2 point = canvas ? canvas->CanvasToScreen(centre) : centre;
    // The right and top edges are exclusive: at a width of 1080, x = 1079.5 passes and 1080 does
    // not.
    if (point.x < 0 || point.y < 0 || point.x >= engine::Screen::width() ||
        point.y >= engine::Screen::height()) {
        // Slid out of view (the menu bar while a screen covers the board): out of reach.
        why = "button \"" + name + "\" is off the screen";
        return std::nullopt;
    }
    return point;
}

void ButtonTap::BeforeFrame() {
    if (!m_Down)
        return;
    m_Input.FingerUp(m_Finger, m_Point);
    m_Down = false;
}

void ButtonTap::Press(engine::Vec2 point) {
    // Lifting first keeps each FingerDown of this finger paired with a FingerUp, even with two
    // presses in one frame.
    BeforeFrame();
    m_Point = point;
    m_Input.FingerDown(m_Finger, m_Point);
    m_Down = true;
}

} // namespace Orvo::app
