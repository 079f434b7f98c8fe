/*
 * Builds tweens on drawn components by giving the tween system a getter, a setter and an end value
 * that work on one value of the component. The start value is read through the getter when the
 * tween starts to play, not when it is made here. Colours and alphas are marked as fades, which
 * lets reduced motion shorten them.
 */
#include "platform/tween/RenderTweens.h"

#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ui/Image.h"
#include "platform/tween/Tweens.h"

namespace engine {

// The target outlives its tween: a tween stops when its target's object is destroyed.
TweenHandle RenderTweens::Color(SpriteRenderer& r, engine::Color to, float duration) {
    SpriteRenderer* p = &r;
    return Tweens::ToColor(
               r, [p] { return p->color; }, [p](engine::Color c) { p->color = c; }, to, duration)
        .SetKind(TweenKind::Fade);
}

TweenHandle RenderTweens::Alpha(SpriteRenderer& r, float to, float duration) {
    SpriteRenderer* p = &r;
    // Reads and writes the alpha alone, so changes made meanwhile to the rest of the colour are
    // kept; a Color tween writes the whole colour at each step.
    return Tweens::To(
               r, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, to, duration)
        .SetKind(TweenKind::Fade);
}

TweenHandle RenderTweens::Color(Graphic& g, engine::Color to, float duration) {
    Graphic* p = &g;
    return Tweens::ToColor(
               g, [p] { return p->color; }, [p](engine::Color c) { p->color = c; }, to, duration)
        .SetKind(TweenKind::Fade);
}

TweenHandle RenderTweens::Alpha(Graphic& g, float to, float duration) {
    Graphic* p = &g;
    return Tweens::To(
               g, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, to, duration)
        .SetKind(TweenKind::Fade);
}

TweenHandle RenderTweens::Alpha(CanvasGroup& group, float to, float duration) {
    CanvasGroup* p = &group;
    return Tweens::To(
               group, [p] { return p->alpha; }, [p](float a) { p->alpha = a; }, to, duration)
        .SetKind(TweenKind::Fade);
}

TweenHandle RenderTweens::Fill(ui::Image& image, float to, float duration) {
    ui::Image* p = &image;
    // No kind is set here, so a fill is not marked as a fade.
    return Tweens::To(
        image, [p] { return p->fillAmount; }, [p](float f) { p->fillAmount = f; }, to, duration);
}

} // namespace engine
