/*
 * Turns a list of drawing recipes into named sprites in three stages. Begin queues the recipes in
 * m_Pending and sizes m_Images to match, the pictures are drawn into the slots of the same index,
 * and AddDrawn wraps them as sprites and empties the queue. The drawing stage runs either one
 * picture per DrawNext call or in parallel inside Build. Get finds nothing from the new set until
 * the last picture is done.
 */
#include "content/SpriteLibrary.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/SpriteFactory.h"
#include "platform/core/Log.h"
#include "platform/core/Parallel.h"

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

void SpriteLibrary::Begin(std::span<const Color> tileColors, std::vector<Drawing> extra) {
    m_Sprites.clear();
    m_Names.clear();
    std::array<Color, TILE_COLOURS> colours = DefaultTileColors();
    // A short span replaces only the first colours: three given colours set tiles 0 to 2 and the
    // rest keep their defaults. Surplus colours are ignored.
    for (size_t i = 0; i < colours.size() && i < tileColors.size(); ++i)
        colours[i] = tileColors[i];

    // What each sprite is and how its picture is drawn, in the order the sprites are added.
    std::vector<Drawing>& entries = m_Pending;
    entries.clear();
    // The index picks both colour and symbol, so tile 0 is plain and tile 1 carries the circle.
    // Each lambda copies its colour because `colours` is gone by the time it draws.
    for (int i = 0; i < TILE_COLOURS; ++i)
        entries.push_back(
            {TileName(i),
             TILE_PIXELS_PER_UNIT,
             {0.5f, 0.5f},
             {},
             [c = colours[static_cast<size_t>(i)], i] { return SpriteFactory::MakeTile(c, i); }});
    entries.push_back({"cell_empty", TILE_PIXELS_PER_UNIT, {0.5f, 0.5f}, {}, [] {
                           return SpriteFactory::MakeEmptyCell();
                       }});
    entries.push_back({"panel", UI_PIXELS_PER_UNIT, {0.5f, 0.5f}, SpriteFactory::PANEL_BORDER, [] {
                           return SpriteFactory::MakePanel();
                       }});
    entries.push_back({"circle", TILE_PIXELS_PER_UNIT, {0.5f, 0.5f}, {}, [] {
                           return SpriteFactory::MakeCircle();
                       }});
    // The pivot is the fingertip, so placing the sprite at a point makes the finger touch it. On
    // the 128-unit design, 0.406 and 0.94 give about (52, 120), the top of the index finger.
    entries.push_back({"hand", TILE_PIXELS_PER_UNIT, SpriteFactory::HAND_TIP, {}, [] {
                           return SpriteFactory::MakeHand();
                       }});
    for (const IconName& icon : ICONS)
        entries.push_back({icon.name, TILE_PIXELS_PER_UNIT, {0.5f, 0.5f}, {}, [i = icon.icon] {
                               return SpriteFactory::MakeIcon(i);
                           }});
    entries.push_back({"white", UI_PIXELS_PER_UNIT, {0.5f, 0.5f}, {}, [] {
                           return SpriteFactory::MakeSolid(4, Color::White());
                       }});
    for (Drawing& drawing : extra)
        entries.push_back(std::move(drawing));
    // All slots exist before drawing starts, so m_Images never reallocates while pictures are
    // written into it by index.
    m_Images.assign(entries.size(), Image());
    m_Drawn = 0;
}

// With three pictures pending, the calls return true, true, false, and the third also adds the
// sprites. Calling again with nothing pending adds nothing and returns false.
bool SpriteLibrary::DrawNext() {
    if (m_Drawn < m_Pending.size()) {
        m_Images[m_Drawn] = m_Pending[m_Drawn].draw();
        ++m_Drawn;
    }
    if (m_Drawn < m_Pending.size())
        return true;
    AddDrawn();
    return false;
}

// Each parallel task writes only its own slot of m_Images. The names and the sprite map are
// shared, so they are filled afterwards, on the calling thread and in queue order.
void SpriteLibrary::Build(std::span<const Color> tileColors, std::vector<Drawing> extra) {
    Begin(tileColors, std::move(extra));
    // Start-up waits for the pictures: they are drawn in parallel.
    ParallelFor(m_Pending.size(), [this](size_t i) { m_Images[i] = m_Pending[i].draw(); });
    m_Drawn = m_Pending.size();
    AddDrawn();
}

// Needs every slot drawn, since it moves each picture out into its sprite. Clearing the queue also
// releases whatever the recipes captured.
void SpriteLibrary::AddDrawn() {
    for (size_t i = 0; i < m_Pending.size(); ++i)
        Add(std::make_shared<Sprite>(m_Pending[i].name, Share(std::move(m_Images[i])),
                                     m_Pending[i].pixelsPerUnit, m_Pending[i].pivot,
                                     m_Pending[i].border));
    m_Pending.clear();
    m_Images.clear();
    m_Drawn = 0;
}

// A later sprite of the same name replaces the earlier one in the map, so an extra drawing can
// override a built-in picture. m_Names then holds that name twice.
void SpriteLibrary::Add(SpritePtr sprite) {
    m_Names.push_back(sprite->name());
    m_Sprites[sprite->name()] = std::move(sprite);
}

// An unknown name gives null and a warning, so callers check the result before using it.
SpritePtr SpriteLibrary::Get(std::string_view name) const {
    auto it = m_Sprites.find(name);
    if (it != m_Sprites.end())
        return it->second;
    Log::Warning("sprites: no sprite named '" + std::string(name) + "'");
    return nullptr;
}

// Built on the first call and kept for the life of the process.
const SpriteLibrary& SpriteLibrary::Default() {
    static const SpriteLibrary library = [] {
        SpriteLibrary built;
        built.Build();
        return built;
    }();
    return library;
}

} // namespace engine
