#include "platform/render/Button.h"

#include <algorithm>
#include <array>

#include "platform/core/GameObject.h"

namespace engine {

void Button::Press() {
    if (!interactable || !isActiveAndEnabled())
        return;
    ++m_PressCount;
    // A listener may add or clear listeners; run the ones present when the press began. A
    // button has one or two, held here without a heap allocation.
    constexpr size_t FEW = 4;
    using Held = std::shared_ptr<const Listener>;
    std::array<Held, FEW> few;
    std::vector<Held> many;
    const size_t count = m_Listeners.size();
    if (count <= FEW)
        std::copy(m_Listeners.begin(), m_Listeners.end(), few.begin());
    else
        many = m_Listeners;
    const Held* held = count <= FEW ? few.data() : many.data();
    for (size_t i = 0; i < count; ++i)
        if (*held[i])
            (*held[i])();
}

} // namespace engine
