// Draws the game's pictures at start-up: shaded tiles with a symbol per colour, the empty
// board cell, a sliceable panel, a circle, the tutorial hand and white icons. Shapes are
// signed distance fields with analytic edge coverage, so edges stay smooth at any size.
// Pure computation: no renderer is needed.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteFactory {
public:
    static constexpr int TILE_SIZE = 128;
    static constexpr int ICON_SIZE = 128;
    static constexpr int PANEL_SIZE = 128;
    // The panel's 9-slice borders, in pixels of a PANEL_SIZE image.
    static constexpr SpriteBorder PANEL_BORDER{36.0f, 42.0f, 36.0f, 36.0f};
    // Where the tip of the hand's index finger is, as a pivot (0..1 from the bottom left).
    static constexpr Vec2 HAND_TIP{0.406f, 0.94f};

    enum class Icon { Pause, SoundOn, SoundOff, Home, Replay, Leaderboard, Star, Close, Play };

    // A rounded tile shaded from `base`. symbol 1..7 draws circle, diamond, triangle, square,
    // star, plus, heart; 0 (or anything else) draws none.
    static Image MakeTile(const Color& base, int symbol, int size = TILE_SIZE);
    static Image MakeEmptyCell(int size = TILE_SIZE);
    // White with a slightly darker lip along the bottom, for tinting; slice with PANEL_BORDER.
    static Image MakePanel();
    static Image MakeCircle(int size = TILE_SIZE);
    static Image MakeHand(int size = ICON_SIZE);
    static Image MakeIcon(Icon icon, int size = ICON_SIZE);
    static Image MakeSolid(int size, const Color& color);
    // A round button of ROUND_BUTTON_SIZE: a `face` disc on a darker lip, a white icon on it.
    static constexpr int ROUND_BUTTON_SIZE = 192;
    static Image MakeRoundButton(const Color& face, Icon icon);
    // The keyboard's focus ring: a white line with a dark edge on both sides, so that it shows
    // on dark and light alike. The rounded rectangle slices with FOCUS_RING_BORDER at one
    // canvas unit a pixel; the circle is `stroke` design units wide (of 128 across) and scales.
    static constexpr int FOCUS_RING_SIZE = 128;
    static constexpr SpriteBorder FOCUS_RING_BORDER{48.0f, 48.0f, 48.0f, 48.0f};
    static constexpr int FOCUS_CIRCLE_SIZE = 512;
    // The circles' line widths: about 12 canvas units around a small and a large button.
    static constexpr float FOCUS_CIRCLE_STROKE_SMALL = 6.5f;
    static constexpr float FOCUS_CIRCLE_STROKE_LARGE = 4.4f;
    static Image MakeFocusRing();
    static Image MakeFocusCircle(float stroke);

    // Straight-alpha "over" of finished pictures: `src`, tinted, composited onto `dst` with its
    // top left at (ox, oy); what falls outside `dst` is dropped.
    static void DrawOver(Image& dst, const Image& src, int ox, int oy,
                         const Color& tint = Color::White());
};

} // namespace engine
