// Every sprite of the game by name, drawn once at start-up by SpriteFactory: "tile_0" (grey,
// no symbol) to "tile_7", "cell_empty", "panel" (9-sliced), "circle", "hand" (pivot at the
// fingertip), the "icon_*" set and "white", and any further pictures the game asks for.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteLibrary {
public:
    static constexpr int TILE_COLOURS = 8;
    // Tiles and the hand are one world unit across; the panel slices at one canvas unit per
    // pixel.
    static constexpr float TILE_PIXELS_PER_UNIT = 128.0f;
    static constexpr float UI_PIXELS_PER_UNIT = 100.0f;

    // The colours of tile_0 .. tile_7 when the designer gives none.
    static std::array<Color, TILE_COLOURS> DefaultTileColors();

    // A picture beyond the built-in ones, drawn with them and added after them.
    struct Drawing {
        std::string name;
        float pixelsPerUnit = UI_PIXELS_PER_UNIT;
        Vec2 pivot = {0.5f, 0.5f};
        SpriteBorder border = {};
        std::function<Image()> draw;
    };

    // Draws every sprite, on the machine's cores; colours beyond the ones given keep their
    // defaults.
    void Build(std::span<const Color> tileColors, std::vector<Drawing> extra = {});
    void Build() { Build(DefaultTileColors()); }
    // The same a picture at a time, for a page that must hand the browser back its thread
    // between pieces: Begin lists the pictures, each DrawNext draws one and says whether any
    // is left; the sprites are there once the last one is drawn.
    void Begin(std::span<const Color> tileColors, std::vector<Drawing> extra = {});
    bool DrawNext();

    // None, with a warning, for a name that is not in the library.
    SpritePtr Get(std::string_view name) const;
    bool Has(std::string_view name) const { return m_Sprites.find(name) != m_Sprites.end(); }
    // Names in the order they were built.
    const std::vector<std::string>& names() const { return m_Names; }

    static std::string TileName(int colour) { return "tile_" + std::to_string(colour); }

    // The library built with the default colours, on first use.
    static const SpriteLibrary& Default();

private:
    void Add(SpritePtr sprite);
    // Adds the drawn pictures as sprites, in the order they were listed.
    void AddDrawn();

    std::map<std::string, SpritePtr, std::less<>> m_Sprites;
    std::vector<std::string> m_Names;
    std::vector<Drawing> m_Pending;
    std::vector<Image> m_Images;
    size_t m_Drawn = 0;
};

} // namespace engine
