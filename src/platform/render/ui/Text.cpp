#include "platform/render/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace engine::ui {

const TextFit& Text::Fitted() const {
    const RectTransform* rt = gameObject().rectTransform();
    const Rect box = rt ? rt->rect() : Rect{};
    // Canvas units are about a pixel each: lengths are measured at the label's own size.
    const int px = std::max(1, static_cast<int>(std::lround(fontSize)));
    return m_Fit.Get(text, fontSize, bold, {box.width, box.height}, minSizeRatio, px);
}

} // namespace engine::ui
