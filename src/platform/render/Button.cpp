#include "platform/render/Button.h"

#include "platform/core/GameObject.h"

namespace engine {

void Button::Press() {
    if (!interactable || !isActiveAndEnabled())
        return;
    ++m_PressCount;
    // A listener may add or clear listeners; run the ones present when the press began.
    std::vector<Listener> listeners = m_Listeners;
    for (const Listener& l : listeners)
        if (l)
            l();
}

} // namespace engine
