// A line under a label, as long as the label's words as they are drawn: in every language,
// and again when new fonts (a page's, arriving after the first picture) draw them anew.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine::ui {
class Text;
}

namespace Orvo {

class Underline : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Text> m_Label;
    float m_MaxWidth = 0.0f;

    void Awake() override { Follow(); }
    void LateUpdate() override;

private:
    void Follow();
    uint32_t m_Revision = 0;
};

} // namespace Orvo
