// A pressable UI element. The event system calls Press() for a pointer click or a submit;
// listeners run in the order they were added.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Button : public Behaviour {
public:
    using Listener = std::function<void()>;

    bool interactable = true;
    // Whether the keyboard's and a gamepad's focus may rest on it (an ad's own buttons are
    // left to the pointer).
    bool focusable = true;
    // The button the focus goes to when the screen or popup it is on comes up.
    bool focusStart = false;

    void AddListener(Listener listener) {
        m_Listeners.push_back(std::make_shared<const Listener>(std::move(listener)));
    }
    void RemoveAllListeners() { m_Listeners.clear(); }
    // Runs the listeners if the button is interactable, active and enabled.
    void Press();
    int pressCount() const { return m_PressCount; }

private:
    // Shared, so that a press can hold on to the listeners it runs without copying them.
    std::vector<std::shared_ptr<const Listener>> m_Listeners;
    int m_PressCount = 0;
};

} // namespace engine
