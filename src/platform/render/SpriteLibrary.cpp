/*
 * Fills a library of named sprites with images made by SpriteFactory and hands them out by name.
 * Build empties the library and refills it through Add, which records each name in a list and in
 * the look-up map that Get reads. Default keeps one shared library, built the first time it is
 * asked for.
 */
#include "platform/render/SpriteLibrary.h"

#include <memory>
#include <utility>

#include "platform/core/Log.h"
#include "platform/render/SpriteFactory.h"

namespace engine {
namespace {

struct IconName {
    const char* name;
    SpriteFactory::Icon icon;
};

constexpr std::array<IconName, 9> ICONS{{
    {"icon_pause", SpriteFactory::Icon::Pause},
    {"icon_sound_on", SpriteFactory::Icon::SoundOn},
    {"icon_sound_off", SpriteFactory::Icon::SoundOff},
    {"icon_home", SpriteFactory::Icon::Home},
    {"icon_replay", SpriteFactory::Icon::Replay},
    {"icon_leaderboard", SpriteFactory::Icon::Leaderboard},
    {"icon_star", SpriteFactory::Icon::Star},
    {"icon_close", SpriteFactory::Icon::Close},
    {"icon_play", SpriteFactory::Icon::Play},
}};

std::shared_ptr<const Image> Share(Image image) {
    return std::make_shared<const Image>(std::move(image));
}

} // namespace

std::array<Color, SpriteLibrary::TILE_COLOURS> SpriteLibrary::DefaultTileColors() {
    return {Color::FromHex(0x8C93AD), Color::FromHex(0xF2545B), Color::FromHex(0xF7922F),
            Color::FromHex(0xF6C531), Color::FromHex(0x4CC466), Color::FromHex(0x34A6F4),
            Color::FromHex(0x9568F0), Color::FromHex(0xF06BB8)};
}

// Sprites handed out before a rebuild stay alive through shared ownership, but keep their old
// look.
void SpriteLibrary::Build(std::span<const Color> tileColors) {
    m_Sprites.clear();
    m_Names.clear();
    std::array<Color, TILE_COLOURS> colours = DefaultTileColors();
    // Given colours replace the defaults from the front and extra ones are ignored: with three
    // given, tiles 0 to 2 take them and the others keep theirs.
    for (size_t i = 0; i < colours.size() && i < tileColors.size(); ++i)
        colours[i] = tileColors[i];

    for (int i = 0; i < TILE_COLOURS; ++i)
        Add(std::make_shared<Sprite>(
            TileName(i), Share(SpriteFactory::MakeTile(colours[static_cast<size_t>(i)], i)),
            TILE_PIXELS_PER_UNIT));
    Add(std::make_shared<Sprite>("cell_empty", Share(SpriteFactory::MakeEmptyCell()),
                                 TILE_PIXELS_PER_UNIT));
    Add(std::make_shared<Sprite>("panel", Share(SpriteFactory::MakePanel()), UI_PIXELS_PER_UNIT,
                                 Vec2{0.5f, 0.5f}, SpriteFactory::PANEL_BORDER));
    Add(std::make_shared<Sprite>("circle", Share(SpriteFactory::MakeCircle()),
                                 TILE_PIXELS_PER_UNIT));
    // The pivot is HAND_TIP instead of the centre, so an object's position places that point of
    // the picture.
    Add(std::make_shared<Sprite>("hand", Share(SpriteFactory::MakeHand()), TILE_PIXELS_PER_UNIT,
                                 SpriteFactory::HAND_TIP));
    for (const IconName& icon : ICONS)
        Add(std::make_shared<Sprite>(icon.name, Share(SpriteFactory::MakeIcon(icon.icon)),
                                     TILE_PIXELS_PER_UNIT));
    Add(std::make_shared<Sprite>("white", Share(SpriteFactory::MakeSolid(4, Color::White())),
                                 UI_PIXELS_PER_UNIT));
}

// The key is read before the assignment moves the pointer into the map. A repeated name would
// replace the sprite but be listed twice.
void SpriteLibrary::Add(SpritePtr sprite) {
    m_Names.push_back(sprite->name());
    m_Sprites[sprite->name()] = std::move(sprite);
}

// A miss logs a warning and returns null, so callers must check the result.
SpritePtr SpriteLibrary::Get(std::string_view name) const {
    auto it = m_Sprites.find(name);
    if (it != m_Sprites.end())
        return it->second;
    Log::Warning("sprites: no sprite named '" + std::string(name) + "'");
    return nullptr;
}

const SpriteLibrary& SpriteLibrary::Default() {
    static const SpriteLibrary library = [] {
        SpriteLibrary built;
        built.Build();
        return built;
    }();
    return library;
}

} // namespace engine
