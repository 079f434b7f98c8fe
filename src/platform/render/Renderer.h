// The narrow drawing interface the draw pass talks to. Every backend provides:
//   OutputSize   the drawing surface in pixels;
//   BeginFrame   clears the surface to one colour;
//   DrawQuad     a region of an image onto a rectangle, tinted, optionally turned about its
//                centre; DrawSliced the same with 9-slice borders kept unstretched;
//   FillRect     a flat, possibly translucent rectangle;
//   DrawText     a single line (or lines split at '\n') laid out in a rectangle;
//   ReadPixels   the finished picture, for screenshots.
// Rectangles are in pixels with the origin at the bottom left of the surface; image regions
// are in image pixels from the image's bottom left; rotations are degrees counter-clockwise.
// Tints and colours multiply the image, with straight alpha. A backend that cannot do a call
// says so once in the log and carries on.
#pragma once

#include <cmath>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextAnchor.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual Vec2 OutputSize() const = 0;
    virtual void BeginFrame(const Color& clear) = 0;
    virtual void DrawQuad(const Image& image, const Rect& source, const Rect& dest,
                          const Color& tint, float rotationDegrees = 0.0f) = 0;
    // Borders are in image pixels; borderScale turns them into destination pixels. Borders
    // wider than the destination shrink to fit it.
    virtual void DrawSliced(const Image& image, const Rect& source, const SpriteBorder& border,
                            const Rect& dest, const Color& tint, float borderScale) = 0;
    virtual void FillRect(const Rect& dest, const Color& color) = 0;
    // The text is rasterised at pixelSize and drawn `scale` times as large, so a label that
    // grows or shrinks in an animation does not make new glyphs every frame.
    virtual void DrawText(const std::string& text, float pixelSize, bool bold, const Color& color,
                          const Rect& dest, TextAnchor alignment, float scale = 1.0f) = 0;
    // Fills `out` with the surface at its real pixel size (opaque, rows from the top); false
    // if it cannot.
    [[nodiscard]] virtual bool ReadPixels(Image& out) = 0;
};

// The upright rectangle around `r` turned about its centre by `degrees`: what a turned quad
// can touch.
inline Rect TurnedBounds(const Rect& r, float degrees) {
    if (degrees == 0.0f)
        return r;
    const float a = degrees * 3.14159265358979f / 180.0f;
    const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const float w = r.width * c + r.height * s, h = r.width * s + r.height * c;
    const Vec2 m = r.Center();
    return {m.x - w * 0.5f, m.y - h * 0.5f, w, h};
}

// Where DrawText puts a label of `size` pixels inside `dest`.
inline Rect LabelRect(Vec2 size, const Rect& dest, TextAnchor alignment) {
    const int h = HorizontalIndex(alignment);
    const int v = VerticalIndex(alignment);
    const float x = h == 0   ? dest.x
                    : h == 1 ? dest.x + (dest.width - size.x) * 0.5f
                             : dest.x + dest.width - size.x;
    const float y = v == 0   ? dest.y + dest.height - size.y
                    : v == 1 ? dest.y + (dest.height - size.y) * 0.5f
                             : dest.y;
    return {x, y, size.x, size.y};
}

} // namespace engine
