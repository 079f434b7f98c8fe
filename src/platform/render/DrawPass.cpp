/*
 * Draws one frame of a world: sprites, text meshes and particle bursts through the camera, and the
 * UI graphics over them. CollectSprites gathers and sorts the world items and answers the order at
 * which they split; Draw paints the part below it first and the rest when it meets a world layer
 * among the graphics. Later calls paint over earlier ones, so the order of the steps decides what
 * is on top. m_Sprites holds plain pointers to components and is refilled on each Draw, so its
 * items must not be used once the world has changed.
 */
#include "platform/render/DrawPass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Motion.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/UIDrawOrder.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/RawImage.h"
#include "platform/render/ui/Text.h"
#include "platform/render/ui/WorldLayer.h"

namespace engine {
namespace {

constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;
// Sprites sliced in the UI take one canvas unit per pixel at this many pixels per unit.
constexpr float UI_REFERENCE_PIXELS_PER_UNIT = 100.0f;

Rect ToScreen(const Rect& canvasRect, float scaleFactor) {
    return {canvasRect.x * scaleFactor, canvasRect.y * scaleFactor, canvasRect.width * scaleFactor,
            canvasRect.height * scaleFactor};
}

// Fits a picture of the given shape inside `r`, centred.
Rect FitAspect(const Rect& r, Vec2 pictureSize) {
    // An empty picture or rectangle is returned as it came, which also avoids dividing by zero. A
    // 100 by 50 picture in a 200 by 200 rectangle gets scale 2 and becomes 200 by 100, with 50
    // left free above and below.
    if (pictureSize.x <= 0 || pictureSize.y <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    float scale = std::min(r.width / pictureSize.x, r.height / pictureSize.y);
    Vec2 size = pictureSize * scale;
    Vec2 c = r.Center();
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

// The slack allows for rotation, since the rectangle tested is the unturned one. Callers pass its
// longer side, which is more than a turn about the centre can push a corner out.
bool Offscreen(const Rect& r, Vec2 output, float slack) {
    return r.x + r.width + slack < 0 || r.y + r.height + slack < 0 || r.x - slack > output.x ||
           r.y - slack > output.y;
}

} // namespace

DrawPass::DrawPass() {
    // Clearing the vector keeps its capacity, so frames with up to 1024 items need no new
    // allocation for the list.
    m_Sprites.reserve(1024);
}

void DrawPass::Draw(World& world, Renderer& renderer) {
    Vec2 output = renderer.OutputSize();
    const Camera* camera = Camera::Main(world);
    renderer.BeginFrame(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
    // Without an enabled world layer this is the largest int, so items of any lower order fall
    // before the split and are drawn under the UI.
    const int layerFrom = CollectSprites(world);
    // Items below the world layer's order go under the UI, the rest where it is drawn.
    size_t split = 0;
    while (split < m_Sprites.size() && m_Sprites[split].sortingOrder < layerFrom)
        ++split;
    if (camera)
        DrawSprites(0, split, *camera, renderer, output);
    // Set from the start when nothing lies above the split, and again once the upper part is
    // drawn, so a second world layer does not draw it twice.
    bool upperDrawn = split == m_Sprites.size();

    std::array<Canvas*, UIDrawOrder::MAX_CANVASES> canvases{};
    int count = UIDrawOrder::SortedRootCanvases(world, canvases);
    for (int i = 0; i < count; ++i) {
        Canvas* canvas = canvases[static_cast<size_t>(i)];
        // Layout has to be settled before the graphics are visited, because DrawGraphic reads each
        // canvas's scale factor and the rectangles that depend on it. A canvas already at this
        // size is left alone.
        if (canvas->screenSize() != output)
            canvas->SetScreenSize(output);
    }
    UIDrawOrder::ForEachGraphic(world, [&](const Graphic& graphic, const Canvas& canvas) {
        if (!upperDrawn && dynamic_cast<const ui::WorldLayer*>(&graphic)) {
            if (camera)
                DrawSprites(split, m_Sprites.size(), *camera, renderer, output);
            // Set even without a camera: the marker has had its turn, and there is nothing to show
            // the items with.
            upperDrawn = true;
            return;
        }
        DrawGraphic(graphic, canvas, renderer);
    });
    // A world layer under a canvas that is not drawn: the items still show, over the UI.
    if (!upperDrawn && camera)
        DrawSprites(split, m_Sprites.size(), *camera, renderer, output);
}

int DrawPass::CollectSprites(const World& world) {
    m_Sprites.clear();
    // Several layers settle on the lowest order: with layers at 10 and 20, items from order 10
    // upward go to the upper part.
    int layerFrom = std::numeric_limits<int>::max();
    uint32_t sequence = 0;
    for (const auto& go : world.objects()) {
        if (go->IsDestroyRequested() || !go->activeInHierarchy())
            continue;
        for (const auto& c : go->components()) {
            if (auto* layer = dynamic_cast<const ui::WorldLayer*>(c.get())) {
                if (layer->enabled() && !layer->IsDestroyRequested())
                    layerFrom = std::min(layerFrom, layer->fromSortingOrder);
            } else if (auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) {
                // Exactly one of an item's three pointers is set, and DrawSprites tells the kinds
                // apart by it. The sequence number grows in the order of objects and their
                // components.
                if (sr->enabled() && !sr->IsDestroyRequested() && sr->sprite)
                    m_Sprites.push_back({sr->sortingOrder, sequence++, sr, nullptr, nullptr});
            } else if (auto* tm = dynamic_cast<const TextMesh*>(c.get())) {
                if (tm->enabled() && !tm->IsDestroyRequested() && !tm->text.empty())
                    m_Sprites.push_back({tm->sortingOrder, sequence++, nullptr, tm, nullptr});
            } else if (auto* pb = dynamic_cast<const ParticleBurst*>(c.get())) {
                // With reduced motion no shards fly: the burst runs on unseen, as it sounds.
                if (pb->enabled() && !pb->IsDestroyRequested() && pb->sprite && pb->isPlaying() &&
                    !Motion::Reduced())
                    m_Sprites.push_back({pb->sortingOrder, sequence++, nullptr, nullptr, pb});
            }
        }
    }
    // The sequence number breaks ties, so the order is stable without a scratch buffer.
    std::sort(m_Sprites.begin(), m_Sprites.end(), [](const SpriteItem& a, const SpriteItem& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                                : a.sequence < b.sequence;
    });
    return layerFrom;
}

void DrawPass::DrawSprites(size_t begin, size_t end, const Camera& camera, Renderer& renderer,
                           Vec2 output) {
    // Worked out once for the whole run, as it depends only on the camera and the output height.
    float ppu = camera.PixelsPerUnit(output.y);
    for (size_t i = begin; i < end; ++i) {
        const SpriteItem& item = m_Sprites[i];
        if (item.text) {
            DrawTextMesh(*item.text, camera, renderer, output, ppu);
            continue;
        }
        if (item.burst) {
            const Sprite& shard = *item.burst->sprite;
            // A burst is one item in the order, so its particles are drawn together and nothing of
            // another order comes between them.
            item.burst->ForEachParticle([&](Vec3 at, Vec2 size, float degrees, Color tint) {
                DrawWorldSprite(shard, at, size.x, size.y, degrees, tint, camera, renderer, output,
                                ppu);
            });
            continue;
        }
        // Neither text nor burst is set here, so the renderer pointer is, and CollectSprites took
        // it only with a sprite.
        const SpriteRenderer& sr = *item.renderer;
        const Sprite& sprite = *sr.sprite;
        const Transform& t = sr.transform();
        Color tint = sr.color;
        if (tint.a <= 0.0f)
            continue;
        Vec3 scale = t.lossyScale();
        Vec2 size = sr.drawSize();
        // Absolute values keep the size positive under a negative scale; otherwise the checks for
        // an empty size would drop the sprite.
        float w = size.x * std::fabs(scale.x);
        float h = size.y * std::fabs(scale.y);
        float degrees = t.rotation();
        // DrawSliced takes no angle, so a turned sprite goes through DrawWorldSprite instead and
        // is stretched whole, as is one without a border.
        if (sr.sliced && !sprite.border().IsZero() && degrees == 0.0f) {
            if (w <= 0.0f || h <= 0.0f)
                continue;
            // A pivot at the bottom middle, (0.5, 0), on a sprite 2 units high puts the centre 1
            // unit above the object's position.
            Vec2 fromPivot{(0.5f - sprite.pivot().x) * w, (0.5f - sprite.pivot().y) * h};
            Vec3 centre = camera.WorldToScreenPoint(t.position() + Vec3(fromPivot), output);
            Rect dest{centre.x - w * ppu * 0.5f, centre.y - h * ppu * 0.5f, w * ppu, h * ppu};
            if (Offscreen(dest, output, std::max(dest.width, dest.height)))
                continue;
            // Screen pixels for each picture pixel of the border. At 128 pixels per unit, a sprite
            // of 100 pixels per unit scaled by 0.5 gets 0.64. The smaller axis is used so that
            // corners keep their proportions under an uneven scale.
            float borderScale =
                ppu / sprite.pixelsPerUnit() * std::min(std::fabs(scale.x), std::fabs(scale.y));
            renderer.DrawSliced(sprite.image(), sprite.rect(), sprite.border(), dest, tint,
                                borderScale);
        } else {
            DrawWorldSprite(sprite, t.position(), w, h, degrees, tint, camera, renderer, output,
                            ppu);
        }
    }
}

void DrawPass::DrawWorldSprite(const Sprite& sprite, Vec3 pivot, float w, float h, float degrees,
                               Color tint, const Camera& camera, Renderer& renderer, Vec2 output,
                               float ppu) const {
    if (tint.a <= 0.0f || w <= 0.0f || h <= 0.0f)
        return;
    // The renderer turns a quad about its centre; the centre is found from the pivot.
    Vec2 fromPivot{(0.5f - sprite.pivot().x) * w, (0.5f - sprite.pivot().y) * h};
    // The offset from pivot to centre turns with the sprite: (0, 1) at 90 degrees becomes (-1, 0).
    // DrawQuad then turns the quad by the same angle about that centre, so the pivot stays in
    // place.
    if (degrees != 0.0f) {
        float cs = std::cos(degrees * DEG_TO_RAD);
        float sn = std::sin(degrees * DEG_TO_RAD);
        fromPivot = {fromPivot.x * cs - fromPivot.y * sn, fromPivot.x * sn + fromPivot.y * cs};
    }
    Vec3 centre = camera.WorldToScreenPoint(pivot + Vec3(fromPivot), output);
    Rect dest{centre.x - w * ppu * 0.5f, centre.y - h * ppu * 0.5f, w * ppu, h * ppu};
    if (Offscreen(dest, output, std::max(dest.width, dest.height)))
        return;
    renderer.DrawQuad(sprite.image(), sprite.rect(), dest, tint, degrees);
}

void DrawPass::DrawTextMesh(const TextMesh& tm, const Camera& camera, Renderer& renderer,
                            Vec2 output, float ppu) const {
    if (tm.color.a <= 0.0f || tm.fontSize <= 0.0f)
        return;
    const Transform& t = tm.transform();
    Vec3 scale = t.lossyScale();
    // One factor for both axes keeps letters from being distorted; a zero on either axis hides the
    // text.
    float s = std::min(std::fabs(scale.x), std::fabs(scale.y));
    if (s <= 0.0f)
        return;
    // The object's position is the middle of the text box.
    Vec3 centre = camera.WorldToScreenPoint(t.position(), output);
    float w = tm.size.x * s * ppu;
    float h = tm.size.y * s * ppu;
    Rect dest{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    if (Offscreen(dest, output, std::max(w, h)))
        return;
    // Glyphs are made at the unscaled size and stretched, so a growing text makes none anew.
    const TextFit& fit = tm.Fitted();
    // The box already includes s, while the glyph size leaves it out and s goes along as the
    // stretch.
    renderer.DrawText(fit.text, fit.size * ppu, tm.bold, tm.color, dest, tm.alignment, s);
}

void DrawPass::DrawGraphic(const Graphic& graphic, const Canvas& canvas, Renderer& renderer) const {
    const GameObject& go = graphic.gameObject();
    const RectTransform* rt = go.rectTransform();
    if (!rt)
        return;
    // Groups fade the graphic's own alpha: 0.8 under a group at 0.5 gives 0.4. A result of zero
    // ends the method, so a text with a clear colour shows no shadow or outline either.
    float alpha = CanvasGroup::EffectiveAlpha(go);
    Color color = graphic.color.WithAlpha(graphic.color.a * alpha);
    if (color.a <= 0.0f)
        return;
    float scaleFactor = canvas.scaleFactor();
    Rect dest = ToScreen(rt->CanvasRect(), scaleFactor);
    Vec2 canvasScale = rt->CanvasScale();
    float elementScale = std::min(std::fabs(canvasScale.x), std::fabs(canvasScale.y));

    if (auto* image = dynamic_cast<const ui::Image*>(&graphic)) {
        float fill = Clamp01(image->fillAmount);
        if (fill <= 0.0f || dest.width <= 0.0f || dest.height <= 0.0f)
            return;
        // What is left out of a partly filled picture is its far end in the reading order.
        const float cut = image->fillFromRight ? dest.width * (1.0f - fill) : 0.0f;
        if (!image->sprite) {
            // For a width of 200 filled to 0.25 from the right, cut is 150 and a strip 50 wide
            // remains at the right edge.
            dest.width *= fill;
            dest.x += cut;
            renderer.FillRect(dest, color);
            return;
        }
        const Sprite& sprite = *image->sprite;
        if (image->type == ui::Image::Type::Sliced && !sprite.border().IsZero()) {
            // A sliced picture is laid out anew in the narrower rectangle, so both its end borders
            // stay visible; a plain picture further down is cropped instead.
            dest.width *= fill;
            dest.x += cut;
            float borderScale =
                scaleFactor * elementScale * UI_REFERENCE_PIXELS_PER_UNIT / sprite.pixelsPerUnit();
            renderer.DrawSliced(sprite.image(), sprite.rect(), sprite.border(), dest, color,
                                borderScale);
            return;
        }
        Rect source = sprite.rect();
        // Fitting comes before the fill, so the fill is a share of the visible picture and not of
        // the whole element. That is why the shift below is taken from the fitted width and not
        // from cut.
        if (image->preserveAspect)
            dest = FitAspect(dest, source.Size());
        if (image->fillFromRight) {
            const float k = dest.width > 0.0f ? (1.0f - fill) : 0.0f;
            // Both shifts need the full widths, so they come before the widths are reduced. At
            // fill 0.25, a source 100 wide starts 75 further right and keeps 25, and the
            // destination moves by the same share, so the picture is cropped without being
            // squeezed.
            source.x += source.width * k;
            dest.x += dest.width * k;
        }
        source.width *= fill;
        dest.width *= fill;
        renderer.DrawQuad(sprite.image(), source, dest, color, rt->rotation());
        return;
    }

    if (auto* raw = dynamic_cast<const ui::RawImage*>(&graphic)) {
        // Without a picture the element still shows, as a plain rectangle in its colour.
        if (!raw->texture || raw->texture->empty()) {
            renderer.FillRect(dest, color);
            return;
        }
        Rect source{0, 0, static_cast<float>(raw->texture->width()),
                    static_cast<float>(raw->texture->height())};
        renderer.DrawQuad(*raw->texture, source, dest, color, rt->rotation());
        return;
    }

    if (auto* text = dynamic_cast<const ui::Text*>(&graphic)) {
        if (text->text.empty() || text->fontSize <= 0.0f)
            return;
        const TextFit& fit = text->Fitted();
        // The element's scale is left out of the glyph size and handed to DrawText as a stretch,
        // as for text meshes. Offsets are in the element's own units, so toPixels includes both
        // scales.
        float pixelSize = fit.size * scaleFactor;
        float toPixels = scaleFactor * elementScale;
        auto drawAt = [&](Vec2 offset, const Color& c) {
            Rect r{dest.x + offset.x * toPixels, dest.y + offset.y * toPixels, dest.width,
                   dest.height};
            renderer.DrawText(fit.text, pixelSize, text->bold, c, r, text->alignment, elementScale);
        };
        // The order is shadow, outline, text, so each covers the one before. Shadow and outline
        // use their own alpha times the groups' alpha, not the text colour's.
        if (text->shadow)
            drawAt(text->shadowOffset, text->shadowColor.WithAlpha(text->shadowColor.a * alpha));
        if (text->outline) {
            Color oc = text->outlineColor.WithAlpha(text->outlineColor.a * alpha);
            float o = text->outlineWidth;
            // The diagonal copies lie as far out as the straight ones: a width of 2 gives about
            // 1.414 on each axis, which is a distance of 2.
            float d = o * 0.7071f;
            const std::array<Vec2, 8> ring{Vec2{o, 0}, Vec2{-o, 0}, Vec2{0, o},  Vec2{0, -o},
                                           Vec2{d, d}, Vec2{-d, d}, Vec2{d, -d}, Vec2{-d, -d}};
            for (Vec2 offset : ring)
                drawAt(offset, oc);
        }
        drawAt({0, 0}, color);
    }
}

} // namespace engine
