// Draws the app's icons from the game's own tile art: four tiles of the board's colours on the
// game's background. For the web app, full squares at 192 and 512 pixels and a maskable 512
// whose tiles stay inside the circle that launchers keep (the middle 80 %); for the desktop's
// icon theme, a rounded square with a clear margin at the sizes menus and docks ask for.
//
// Usage: tilvara_icon OUTPUT_DIR   writes icon-192.png, icon-512.png, icon-maskable-512.png
//        tilvara_icon --theme OUTPUT_DIR NAME
//                                  writes OUTPUT_DIR/SIZExSIZE/apps/NAME.png, 16 to 512 pixels
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "content/DesignerData.h"
#include "content/SpriteFactory.h"
#include "content/SpriteLibrary.h"
#include "platform/core/Math.h"
#include "platform/render/Image.h"
#include "platform/render/Png.h"
#include "platform/res/Resources.h"

namespace {

using engine::Color;
using engine::Image;

constexpr uint32_t BACKGROUND = 0xFF1B1F3B;
// Yellow, red, green and blue cells (their colour numbers), each with its symbol.
constexpr int COLOURS[4] = {2, 3, 5, 1};

// The cells' colours from the designer data (data/colors.json), by colour number; the
// engine's defaults where it names none.
std::array<Color, engine::SpriteLibrary::TILE_COLOURS> CellColours() {
    auto colours = engine::SpriteLibrary::DefaultTileColors();
    const auto text = engine::Resources::LoadText("colors");
    const nlohmann::json doc =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_object() || !doc.contains("colors") || !doc["colors"].is_array())
        return colours;
    for (const nlohmann::json& record : doc["colors"]) {
        const int type = record.value("type", -1);
        const std::string hex = record.value("color", "");
        uint32_t rgb = 0;
        if (type < 0 || type >= engine::SpriteLibrary::TILE_COLOURS || hex.size() != 7 ||
            hex[0] != '#' ||
            std::from_chars(hex.data() + 1, hex.data() + hex.size(), rgb, 16).ptr !=
                hex.data() + hex.size())
            continue;
        colours[static_cast<size_t>(type)] = Color::FromHex(rgb);
    }
    return colours;
}

// `top` over `bottom` at (x, y), both straight alpha.
void BlendOnto(Image& bottom, const Image& top, int x, int y) {
    for (int ty = 0; ty < top.height(); ++ty)
        for (int tx = 0; tx < top.width(); ++tx) {
            const uint32_t s = top.GetPixel(tx, ty);
            const uint32_t d = bottom.GetPixel(x + tx, y + ty);
            const uint32_t a = Image::Alpha(s);
            auto mix = [a](uint32_t sc, uint32_t dc) {
                return (sc * a + dc * (255 - a) + 127) / 255;
            };
            bottom.SetPixel(x + tx, y + ty,
                            Image::Pack(mix(Image::Red(s), Image::Red(d)),
                                        mix(Image::Green(s), Image::Green(d)),
                                        mix(Image::Blue(s), Image::Blue(d)), 255));
        }
}

// A 2 x 2 block of tiles taking `share` of the icon's side, centred.
Image DrawIcon(int size, float share) {
    Image icon(size, size, BACKGROUND);
    const auto colours = CellColours();
    const int block = static_cast<int>(std::lround(size * share));
    const int gap = std::max(1, block / 24);
    const int tile = (block - gap) / 2;
    const int left = (size - (2 * tile + gap)) / 2;
    for (int i = 0; i < 4; ++i) {
        const int colour = COLOURS[i];
        const Image art =
            engine::SpriteFactory::MakeTile(colours[static_cast<size_t>(colour)], colour, tile);
        BlendOnto(icon, art, left + (i % 2) * (tile + gap), left + (i / 2) * (tile + gap));
    }
    return icon;
}

// The desktop's icon: the tiles on a rounded square of the background with a clear margin,
// as the other icons of a menu are drawn; the square's edge is smoothed over one pixel.
Image DrawDesktopIcon(int size) {
    const int margin = std::max(1, static_cast<int>(std::lround(size / 16.0)));
    const int side = size - 2 * margin;
    const float half = side / 2.0f;
    const float radius = side * 0.2f;
    Image icon(size, size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the rounded square (negative inside).
            const float qx = std::abs(x + 0.5f - size / 2.0f) - (half - radius);
            const float qy = std::abs(y + 0.5f - size / 2.0f) - (half - radius);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover > 0)
                icon.SetPixel(x, y,
                              (BACKGROUND & 0x00FFFFFFu) |
                                  (static_cast<uint32_t>(std::lround(cover * 255)) << 24));
        }
    const Image tiles = DrawIcon(side, 0.78f);
    // Only the tiles: the square drawn above keeps its smoothed edge.
    const int block = static_cast<int>(std::lround(side * 0.78f));
    const int from = (side - block) / 2 - 1;
    for (int y = std::max(0, from); y < std::min(side, from + block + 2); ++y)
        for (int x = std::max(0, from); x < std::min(side, from + block + 2); ++x)
            icon.SetPixel(margin + x, margin + y, tiles.GetPixel(x, y));
    return icon;
}

int WriteThemeIcons(const std::string& dir, const std::string& name) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string folder =
            dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !engine::SavePng(DrawDesktopIcon(size), folder + "/" + name + ".png")) {
            std::fprintf(stderr, "tilvara_icon: cannot write %s/%s.png\n", folder.c_str(),
                         name.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--theme")
        return WriteThemeIcons(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tilvara_icon OUTPUT_DIR\n"
                             "       tilvara_icon --theme OUTPUT_DIR NAME\n");
        return 2;
    }
    Orvo::app::MountDesignerData();
    const std::string dir = argv[1];
    struct Icon {
        const char* name;
        int size;
        float share;
    };
    // The square of the maskable icon's tiles fits the kept circle: 0.8 / sqrt(2) of the side.
    const Icon icons[] = {{"icon-192.png", 192, 0.78f},
                          {"icon-512.png", 512, 0.78f},
                          {"icon-maskable-512.png", 512, 0.56f}};
    for (const Icon& icon : icons)
        if (!engine::SavePng(DrawIcon(icon.size, icon.share), dir + "/" + icon.name)) {
            std::fprintf(stderr, "tilvara_icon: cannot write %s/%s\n", dir.c_str(), icon.name);
            return 1;
        }
    return 0;
}
