/*
 * Holds one process-wide sprite library and fills it along one of two paths, sharing the state in
 * Drawn. Get draws everything in one blocking call, while repeated calls to Prepare spread the
 * work out and Get finishes what they leave. Both read the tile colours first and hand them to the
 * library together with the round buttons. Once `ready` is set, neither path draws again.
 */
#include "content/GameSprites.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "content/DesignerJson.h"
#include "content/Palette.h"
#include "content/SpriteFactory.h"

namespace Orvo::app {
namespace {

using engine::Color;
using Icon = engine::SpriteFactory::Icon;

Color ParseColor(const std::string& hex) {
    unsigned value = 0;
    // The length and '#' are checked before the digits are read: "#4CC466" gives 0x4CC466, while a
    // short form such as "#FFF" has four characters and comes out white.
    if (hex.size() == 7 && hex[0] == '#' && std::sscanf(hex.c_str() + 1, "%6x", &value) == 1)
        return Color::FromHex(value);
    return Color::White();
}

GameSprites::TileColors ReadTileColors() {
    nlohmann::json colors = LoadDesignerJson("colors");
    // Starting from the defaults keeps a usable colour for each type the data leaves out. An entry
    // without a type reads as -1 and is skipped, and a repeated type takes its last colour.
    GameSprites::TileColors tileColors = engine::SpriteLibrary::DefaultTileColors();
    for (const auto& c : colors.value("colors", nlohmann::json::array())) {
        int type = c.value("type", -1);
        if (type >= 0 && type < engine::SpriteLibrary::TILE_COLOURS)
            tileColors[static_cast<size_t>(type)] = ParseColor(c.value("color", ""));
    }
    return tileColors;
}

const Color ORANGE = Color::FromHex(0xF39A2E);
const Color PAUSE_FACE = Color::FromHex(0x3D4482);

// The round buttons of the menu bar, each a coloured disc on a darker lip with a white icon
// drawn into one picture, so that the whole button fades with the alpha of its one image.
struct RoundButton {
    const char* name;
    Color face;
    Icon icon;
};

std::vector<engine::SpriteLibrary::Drawing> RoundButtonDrawings() {
    const RoundButton buttons[] = {{"button_pause", PAUSE_FACE, Icon::Pause},
                                   {"button_sound_on", palette::BLUE, Icon::SoundOn},
                                   {"button_sound_off", palette::SLATE, Icon::SoundOff},
                                   {"button_replay", palette::GREEN, Icon::Replay},
                                   {"button_leaderboard", ORANGE, Icon::Leaderboard},
                                   {"button_home", palette::RED, Icon::Home}};
    std::vector<engine::SpriteLibrary::Drawing> drawings;
    // The lambda copies the face and icon because it runs later, when `buttons` no longer exists.
    for (const RoundButton& button : buttons)
        drawings.push_back({button.name,
                            engine::SpriteLibrary::UI_PIXELS_PER_UNIT,
                            {0.5f, 0.5f},
                            {},
                            [face = button.face, icon = button.icon] {
                                return engine::SpriteFactory::MakeRoundButton(face, icon);
                            }});
    return drawings;
}

struct Drawn {
    engine::SpriteLibrary library;
    GameSprites::TileColors tileColors{};
    bool begun = false;
    bool ready = false;
};

Drawn& TheDrawn() {
    static Drawn drawn;
    return drawn;
}

} // namespace

const engine::SpriteLibrary& GameSprites::Get() {
    Drawn& d = TheDrawn();
    if (!d.ready) {
        // A begun library must be finished, not built: Build calls Begin, which would throw away
        // the pictures already drawn. The loop's last DrawNext also adds the sprites to the
        // library.
        if (d.begun) {
            while (d.library.DrawNext()) {
            }
        } else {
            d.tileColors = ReadTileColors();
            d.library.Build(d.tileColors, RoundButtonDrawings());
        }
        d.ready = true;
    }
    return d.library;
}

bool GameSprites::Prepare(double seconds) {
    Drawn& d = TheDrawn();
    if (d.ready)
        return true;
    const auto start = std::chrono::steady_clock::now();
    if (!d.begun) {
        d.tileColors = ReadTileColors();
        d.library.Begin(d.tileColors, RoundButtonDrawings());
        d.begun = true;
    }
    // At least one picture, then as many as the time allows.
    do {
        // False comes from the very call that draws the last picture, so `ready` is set without an
        // extra round. With `seconds` at 0, a call draws one picture.
        if (!d.library.DrawNext()) {
            d.ready = true;
            return true;
        }
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
             seconds);
    return false;
}

bool GameSprites::Ready() {
    return TheDrawn().ready;
}

const GameSprites::TileColors& GameSprites::tileColors() {
    // The colours are read only when drawing starts, so Get must run first. During a Prepare
    // sequence this draws all the remaining pictures at once.
    Get();
    return TheDrawn().tileColors;
}

} // namespace Orvo::app
