// Routes pointer clicks, submit and cancel to the UI. A press starts when the first finger
// goes down over a button (the nearest Button on or above the top-most graphic that catches
// the pointer) and clicks it when that finger is released over the same button; a cancelled
// touch clicks nothing and other fingers are ignored while it is down. Pointer input is
// handled in Update, after the frame's input is sampled. Disabling the behaviour is the off
// switch: nothing is routed and a press in progress is dropped.
#pragma once

#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace engine {

class Button;
class Graphic;

class EventSystem : public Behaviour {
public:
    // The first event system, in creation order, on an active object (enabled or not).
    static EventSystem* Current();

    const Ref<GameObject>& currentSelectedGameObject() const { return m_Selected; }
    void SetSelectedGameObject(GameObject* selected) { m_Selected = selected; }

    // Presses the selected object's Button; false if nothing was pressed.
    bool Submit();
    // Sends OnCancel to the first enabled ICancelHandler component on the selected object;
    // false if there was none.
    bool Cancel();
    // A scripted click: presses `button` only where a pointer could (the event system on,
    // the button interactable, active and enabled, its canvas groups letting pointers in).
    bool Click(Button& button);

    // The top-most graphic under a screen pixel that catches pointers, or none.
    static Graphic* RaycastGraphic(Vec2 screenPixel);
    // The same for several pixels in one walk over the UI: hits[i] is the top-most graphic at
    // pixels[i], or null. Both spans have the same length.
    static void RaycastGraphics(std::span<const Vec2> pixels, std::span<Graphic*> hits);
    // The button a pointer at a screen pixel would press, or none.
    static Button* ButtonAt(Vec2 screenPixel);
    // A button a pointer could press now, and where it is on the screen (pixels).
    struct Pressable {
        Button* button = nullptr;
        Rect rect;
    };
    // Every button a pointer could press now, in drawing order: it is the button a pointer at
    // its centre would press, it takes presses, and its centre is on the screen (not sliding
    // in from beyond an edge, not shrunk to nothing while it pops in). Two walks over the UI
    // whatever the number of buttons; `out` is cleared first and never shrinks.
    static void CollectPressable(std::vector<Pressable>& out);

    void Update() override;
    void OnDisable() override;

private:
    void DropPress();

    Ref<GameObject> m_Selected;
    Ref<Button> m_PressTarget;
    int m_PointerFinger = -1;
};

} // namespace engine
