// Tweens of drawn things: sprite and UI colours and alphas, image fill amounts and group
// alphas. Each is one `Tweens::To` over the component, so it stops when its object goes.
#pragma once

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace engine {

class SpriteRenderer;
class Graphic;
class CanvasGroup;
namespace ui {
class Image;
}

class RenderTweens {
public:
    static TweenHandle Color(SpriteRenderer& renderer, engine::Color to, float duration);
    static TweenHandle Alpha(SpriteRenderer& renderer, float to, float duration);
    static TweenHandle Color(Graphic& graphic, engine::Color to, float duration);
    static TweenHandle Alpha(Graphic& graphic, float to, float duration);
    static TweenHandle Alpha(CanvasGroup& group, float to, float duration);
    static TweenHandle Fill(ui::Image& image, float to, float duration);
};

} // namespace engine
