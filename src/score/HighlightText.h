// A praise picture shown briefly over the board after a large combo.
#pragma once

#include "foundation/BaseBehaviour.h"
#include "platform/render/Sprite.h"

namespace Orvo {

class HighlightText : public BaseBehaviour {
public:
    void Show(const engine::SpritePtr& sprite);
};

} // namespace Orvo
