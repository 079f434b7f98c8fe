// A pressable UI element. The event system calls Press() for a pointer click or a submit;
// listeners run in the order they were added.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Button : public Behaviour {
public:
    using Listener = std::function<void()>;

    bool interactable = true;

    void AddListener(Listener listener) { m_Listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_Listeners.clear(); }
    // Runs the listeners if the button is interactable, active and enabled.
    void Press();
    int pressCount() const { return m_PressCount; }

private:
    std::vector<Listener> m_Listeners;
    int m_PressCount = 0;
};

} // namespace engine
