// The game's sprite library, drawn once per process: the tiles in the colours of
// data/colors.json, the board's cell, the panel, the hand, the icons and the menu bar's round
// buttons ("button_pause", "button_sound_on", …). Every screen and scene takes its pictures
// from here.
#pragma once

#include <array>

#include "content/SpriteLibrary.h"
#include "platform/core/Math.h"

namespace Orvo::app {

class GameSprites {
public:
    using TileColors = std::array<engine::Color, engine::SpriteLibrary::TILE_COLOURS>;

    // The library, drawn at once (on the machine's cores) on first use.
    static const engine::SpriteLibrary& Get();
    // The same a picture at a time, for a page that must hand the browser back its thread: at
    // least one picture, then more while `seconds` have not passed. True once every picture is
    // drawn; Get draws whatever is left.
    static bool Prepare(double seconds);
    static bool Ready();
    // The tile colours by GridElementType, as the designer data gives them.
    static const TileColors& tileColors();
};

} // namespace Orvo::app
