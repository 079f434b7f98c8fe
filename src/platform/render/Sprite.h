// A drawable picture: a shared image, how many of its pixels make one world unit, the pivot
// its object's position stands for, and optional 9-slice borders that keep a panel's corners
// unstretched. Renderers upload the image to a texture the first time it is drawn.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace engine {

// Widths of the unstretched edges of a sliced sprite, in image pixels.
struct SpriteBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    constexpr bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
public:
    Sprite(std::string name, std::shared_ptr<const Image> image, float pixelsPerUnit = 100.0f,
           Vec2 pivot = {0.5f, 0.5f}, SpriteBorder border = {})
        : m_Name(std::move(name)),
          m_Image(image ? std::move(image) : std::make_shared<const Image>()),
          m_PixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f), m_Pivot(pivot),
          m_Border(border) {}

    const std::string& name() const { return m_Name; }
    const Image& image() const { return *m_Image; }
    const std::shared_ptr<const Image>& sharedImage() const { return m_Image; }
    // The region of the image this sprite shows, in pixels from its bottom left.
    Rect rect() const {
        return {0.0f, 0.0f, static_cast<float>(m_Image->width()),
                static_cast<float>(m_Image->height())};
    }
    float pixelsPerUnit() const { return m_PixelsPerUnit; }
    // From the bottom left of the sprite, 0..1 on each axis.
    Vec2 pivot() const { return m_Pivot; }
    const SpriteBorder& border() const { return m_Border; }
    // The sprite's natural size in world units.
    Vec2 worldSize() const { return rect().Size() / m_PixelsPerUnit; }

private:
    std::string m_Name;
    std::shared_ptr<const Image> m_Image;
    float m_PixelsPerUnit;
    Vec2 m_Pivot;
    SpriteBorder m_Border;
};

using SpritePtr = std::shared_ptr<const Sprite>;

} // namespace engine
