// Draws one frame of a world through a renderer: the main camera's background, then the
// world's sprite renderers by sortingOrder, then the UI of every canvas in the order the
// pointer hit test also uses, each element faded by the canvas groups above it. A drawn
// world layer element (ui::WorldLayer) takes the world's items from its sorting order up
// to its own place in the UI.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class ParticleBurst;
class Renderer;
class Sprite;
class SpriteRenderer;
class TextMesh;
class World;

class DrawPass {
public:
    DrawPass();

    // Canvases are laid out for the renderer's output size before they are drawn.
    void Draw(World& world, Renderer& renderer);

private:
    // One of: a sprite renderer, a world-space text, a particle burst.
    struct SpriteItem {
        int sortingOrder;
        uint32_t sequence;
        const SpriteRenderer* renderer;
        const TextMesh* text;
        const ParticleBurst* burst;
    };

    // Collects and sorts the world's items; returns the sorting order from which they are
    // drawn by a world layer element of the UI (none: past every order).
    int CollectSprites(const World& world);
    // Draws the collected items [begin, end).
    void DrawSprites(size_t begin, size_t end, const Camera& camera, Renderer& renderer,
                     Vec2 output);
    // A sprite whose pivot stands at `pivot` (world), `w` × `h` world units, turned about
    // its centre.
    void DrawWorldSprite(const Sprite& sprite, Vec3 pivot, float w, float h, float degrees,
                         Color tint, const Camera& camera, Renderer& renderer, Vec2 output,
                         float ppu) const;
    void DrawTextMesh(const TextMesh& text, const Camera& camera, Renderer& renderer, Vec2 output,
                      float ppu) const;
    void DrawGraphic(const Graphic& graphic, const Canvas& canvas, Renderer& renderer) const;

    std::vector<SpriteItem> m_Sprites;
};

} // namespace engine
