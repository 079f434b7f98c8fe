/*
 * Checks the pictures the game makes for itself: tiles, icons, the panel and the hand, looked up
 * by name in the shared default library, and the pixel operations beneath them. BrightMask reduces
 * a tile to one flag per pixel, so that symbols can be counted and compared without regard to the
 * tile's colour. Another test fills one library in a single call and a second one picture by
 * picture, then compares them sprite by sprite. The remaining tests use tiny hand-made images to
 * pin down copying, access outside the picture, blending and clipping.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "content/SpriteFactory.h"
#include "content/SpriteLibrary.h"
#include "platform/render/Image.h"

namespace {

using engine::Image;
using engine::SpriteFactory;

// Pixels where a symbol shows: near white and opaque.
std::vector<bool> BrightMask(const Image& image) {
    std::vector<bool> mask;
    // Rows go outermost, so pixel (x, y) lands at index y * width + x; the check of the symbols'
    // centre below depends on this order.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            uint32_t p = image.GetPixel(x, y);
            mask.push_back(Image::Alpha(p) > 200 && Image::Red(p) > 225 && Image::Green(p) > 225 &&
                           Image::Blue(p) > 225);
        }
    return mask;
}

TEST(SpriteFactoryTest, TilesAreRoundedOpaqueSquaresWithADistinctSymbolPerColour) {
    const engine::SpriteLibrary& library = engine::SpriteLibrary::Default();
    std::vector<std::vector<bool>> masks;
    for (int colour = 0; colour <= 7; ++colour) {
        SCOPED_TRACE(colour);
        engine::SpritePtr sprite = library.Get(engine::SpriteLibrary::TileName(colour));
        ASSERT_TRUE(sprite);
        const Image& tile = sprite->image();
        ASSERT_EQ(tile.width(), SpriteFactory::TILE_SIZE);
        ASSERT_EQ(tile.height(), SpriteFactory::TILE_SIZE);
        // One world unit across, so a tile fills one board cell.
        EXPECT_FLOAT_EQ(sprite->worldSize().x, 1.0f);
        // Sides were asserted equal to TILE_SIZE above, so this is the last column and the last
        // row alike.
        const int last = tile.width() - 1;
        for (auto [x, y] :
             {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}})
            EXPECT_EQ(Image::Alpha(tile.GetPixel(x, y)), 0u) << "corner " << x << "," << y;
        // Three points lie six pixels in from the middle of the top, left and bottom edges of a
        // 128-pixel tile, so the square must reach nearly to its border. The point (30, 30) limits
        // how deep the rounding may cut into a corner.
        for (auto [x, y] :
             {std::pair{64, 6}, std::pair{6, 64}, std::pair{64, 121}, std::pair{30, 30}})
            EXPECT_EQ(Image::Alpha(tile.GetPixel(x, y)), 255u) << "inside " << x << "," << y;
        // A failed ASSERT above leaves the whole test, so once the loop has ended there are eight
        // masks and masks[colour] belongs to that colour.
        masks.push_back(BrightMask(tile));
    }
    auto count = [](const std::vector<bool>& m) { return std::count(m.begin(), m.end(), true); };
    // The grey tile has no symbol; every other one has a white symbol on its centre.
    EXPECT_LT(count(masks[0]), 40);
    for (int colour = 1; colour <= 7; ++colour) {
        EXPECT_GT(count(masks[static_cast<size_t>(colour)]), 600) << colour;
        // Row 60, column 64 of a 128-pixel tile, which is index 60 * 128 + 64 = 7744 in the mask.
        EXPECT_TRUE(masks[static_cast<size_t>(colour)][60 * 128 + 64]) << colour;
    }
    // No two symbols are alike, even in one colour.
    for (size_t a = 1; a < masks.size(); ++a)
        for (size_t b = a + 1; b < masks.size(); ++b) {
            int differing = 0;
            // Both masks have the same length, since each tile was asserted to have the same
            // sides. A mismatch adds 1, so the sum is the number of pixels that differ.
            for (size_t i = 0; i < masks[a].size(); ++i)
                differing += masks[a][i] != masks[b][i];
            EXPECT_GT(differing, 150) << "symbols " << a << " and " << b;
        }
    // With one colour for both tiles only the symbol can make the masks differ. A pixel of this
    // plain colour has a channel of 0x34 = 52, well under the 225 that BrightMask asks for, so the
    // background stays out of the masks.
    Image sameColour1 = SpriteFactory::MakeTile(engine::Color::FromHex(0x34A6F4), 1);
    Image sameColour2 = SpriteFactory::MakeTile(engine::Color::FromHex(0x34A6F4), 3);
    EXPECT_NE(BrightMask(sameColour1), BrightMask(sameColour2));
}

TEST(SpriteFactoryTest, LibraryHasEveryNamedSpriteAndIconsAreWhiteOnTransparent) {
    const engine::SpriteLibrary& library = engine::SpriteLibrary::Default();
    const char* names[] = {
        "tile_0",    "tile_1",      "tile_7",           "cell_empty",    "panel",
        "circle",    "hand",        "icon_pause",       "icon_sound_on", "icon_sound_off",
        "icon_home", "icon_replay", "icon_leaderboard", "icon_star",     "icon_close",
        "icon_play", "white"};
    for (const char* name : names)
        EXPECT_TRUE(library.Has(name)) << name;
    // An unknown name answers null rather than some substitute picture, so callers have to check
    // before they dereference.
    EXPECT_EQ(library.Get("no_such_sprite"), nullptr);

    for (const std::string& name : library.names()) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (name.rfind("icon_", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        const Image& icon = library.Get(name)->image();
        EXPECT_EQ(icon.width(), SpriteFactory::ICON_SIZE);
        int opaque = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                uint32_t p = icon.GetPixel(x, y);
                // Wholly transparent pixels are skipped because their hidden colour is not part of
                // the promise.
                if (Image::Alpha(p) == 0)
                    continue;
                opaque += Image::Alpha(p) == 255;
                // Setting the alpha bits leaves only the colour to compare: a half-transparent
                // white 0x80ffffff becomes 0xffffffff and passes, so soft edges are allowed but
                // any tinge of grey is not.
                ASSERT_EQ(p | 0xff000000u, 0xffffffffu) << "at " << x << "," << y;
            }
        // Guards against an icon that is blank or nearly so, which the white check alone would let
        // through.
        EXPECT_GT(opaque, 1000);
        EXPECT_EQ(Image::Alpha(icon.GetPixel(0, 0)), 0u);
    }

    // The panel's slices leave a stretchable middle; the hand's pivot is on its fingertip.
    engine::SpritePtr panel = library.Get("panel");
    const engine::SpriteBorder& b = panel->border();
    EXPECT_LT(b.left + b.right, panel->rect().width);
    EXPECT_LT(b.bottom + b.top, panel->rect().height);
    EXPECT_EQ(Image::Alpha(panel->image().GetPixel(64, 64)), 255u);
    engine::SpritePtr hand = library.Get("hand");
    int tipX = static_cast<int>(hand->pivot().x * 128.0f);
    // The pivot is a fraction of the picture measured from the bottom, while pixel rows count from
    // the top, hence the flip. A pivot y of 0.75 would give 127 - 96 = row 31. Three rows below
    // the tip there must be finger, and six rows above it nothing.
    int tipRow = 127 - static_cast<int>(hand->pivot().y * 128.0f);
    EXPECT_GT(Image::Alpha(hand->image().GetPixel(tipX, tipRow + 3)), 200u);
    EXPECT_EQ(Image::Alpha(hand->image().GetPixel(tipX, tipRow - 6)), 0u);
}

// A page draws the library a picture per animation frame: the sprites must be the ones the
// parallel build makes, in the same order, the extra pictures after the built-in ones.
TEST(SpriteFactoryTest, ALibraryDrawnAPictureAtATimeIsTheOneBuiltAtOnce) {
    // Each call makes a new list, so the two libraries get equal but separate drawings. The second
    // entry has its own scale and pivot, which shows that these are carried through both ways of
    // building.
    auto extra = [] {
        std::vector<engine::SpriteLibrary::Drawing> drawings;
        drawings.push_back(
            {"button_pause", engine::SpriteLibrary::UI_PIXELS_PER_UNIT, {0.5f, 0.5f}, {}, [] {
                 return SpriteFactory::MakeRoundButton(engine::Color::FromHex(0x3D4482),
                                                       SpriteFactory::Icon::Pause);
             }});
        drawings.push_back({"dot", 10.0f, {0.0f, 1.0f}, {}, [] {
                                return SpriteFactory::MakeSolid(2, engine::Color::White());
                            }});
        return drawings;
    };
    const auto colours = engine::SpriteLibrary::DefaultTileColors();
    engine::SpriteLibrary whole, pieces;
    whole.Build(colours, extra());
    pieces.Begin(colours, extra());
    // Starts at 1 to count the last call, the one that answers false and ends the loop. Three
    // pictures would answer true, true, false: two passes of the loop plus one makes three calls.
    int draws = 1;
    while (pieces.DrawNext())
        ++draws;
    EXPECT_EQ(static_cast<size_t>(draws), whole.names().size()) << "one picture a call";
    // Has to stop the test on a mismatch, because the loop below dereferences the look-up in both
    // libraries for each of these names.
    ASSERT_EQ(pieces.names(), whole.names());
    EXPECT_EQ(whole.names().back(), "dot");
    EXPECT_EQ(whole.names()[whole.names().size() - 2], "button_pause");
    for (const std::string& name : whole.names()) {
        SCOPED_TRACE(name);
        const engine::Sprite& a = *whole.Get(name);
        const engine::Sprite& b = *pieces.Get(name);
        // Sizes are asserted first because the comparison of pixels reads as many from the second
        // picture as the first one holds.
        ASSERT_EQ(a.image().width(), b.image().width());
        ASSERT_EQ(a.image().height(), b.image().height());
        EXPECT_TRUE(std::equal(a.image().data(),
                               a.image().data() + a.image().width() * a.image().height(),
                               b.image().data()));
        EXPECT_EQ(a.pivot(), b.pivot());
        EXPECT_EQ(a.border(), b.border());
        EXPECT_EQ(a.pixelsPerUnit(), b.pixelsPerUnit());
    }
}

TEST(ImageTest, CopiesAreNewPicturesAndChangesBumpTheRevision) {
    // Valid coordinates are x 0 to 3 and y 0 to 2, so (3, 2) is the last pixel while (4, 0) and
    // (0, 3) are just outside.
    Image a(4, 3, Image::Pack(10, 20, 30, 255));
    Image b = a;
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(b.GetPixel(3, 2), a.GetPixel(3, 2));
    uint32_t before = a.revision();
    a.SetPixel(1, 1, 0);
    EXPECT_GT(a.revision(), before);
    // The copy still holds its old pixel after the write to the original, so the two do not share
    // storage.
    EXPECT_NE(b.GetPixel(1, 1), 0u);
    // Outside the picture: reads are transparent, writes do nothing.
    EXPECT_EQ(a.GetPixel(-1, 0), 0u);
    EXPECT_EQ(a.GetPixel(4, 0), 0u);
    // A write that is dropped must leave the revision alone too, or it would report a change that
    // never happened.
    before = a.revision();
    a.SetPixel(0, 3, 0);
    EXPECT_EQ(a.revision(), before);
    // After the move the source is still a valid, empty image, and its id must differ from the one
    // that now has the pixels.
    Image moved = std::move(b);
    EXPECT_EQ(moved.width(), 4);
    EXPECT_TRUE(b.empty());
    EXPECT_NE(b.id(), moved.id());
}

} // namespace

// Straight-alpha "over" of one pixel on another, with the tint applied to the source.
TEST(SpriteFactoryTest, DrawOverCompositesStraightAlphaWithTheTint) {
    using engine::Image;
    struct Case {
        const char* what;
        uint32_t src, dst;
        engine::Color tint;
        uint32_t expected;
    };
    const engine::Color white = engine::Color::White();
    // Straight alpha means colour is not multiplied by coverage: blue at alpha 51 over nothing
    // stays 255, not 51. In the half case the tint's alpha gives 255 * 0.5 = 127.5 for red and as
    // much for the blue that shows through, so both become 128, and the alpha adds up to 255.
    const Case cases[] = {
        {"opaque covers", Image::Pack(10, 20, 30, 255), Image::Pack(200, 0, 0, 255), white,
         Image::Pack(10, 20, 30, 255)},
        {"transparent leaves", Image::Pack(10, 20, 30, 0), Image::Pack(200, 0, 0, 255), white,
         Image::Pack(200, 0, 0, 255)},
        {"onto nothing keeps its alpha", Image::Pack(0, 0, 255, 51), 0, white,
         Image::Pack(0, 0, 255, 51)},
        {"half over opaque mixes",
         Image::Pack(255, 0, 0, 255),
         Image::Pack(0, 0, 255, 255),
         {1, 1, 1, 0.5f},
         Image::Pack(128, 0, 128, 255)},
        {"the tint scales colour",
         Image::Pack(255, 255, 255, 255),
         0,
         {0.5f, 1, 0, 1},
         Image::Pack(128, 255, 0, 255)},
    };
    for (const Case& c : cases) {
        Image dst(1, 1, c.dst);
        engine::SpriteFactory::DrawOver(dst, Image(1, 1, c.src), 0, 0, c.tint);
        const uint32_t got = dst.GetPixel(0, 0);
        // Channels are compared one by one because the packed values cannot express a tolerance of
        // 1, which is needed where a half such as 127.5 may round either way.
        for (auto channel : {Image::Red, Image::Green, Image::Blue, Image::Alpha})
            EXPECT_NEAR(static_cast<int>(channel(got)), static_cast<int>(channel(c.expected)), 1)
                << c.what;
    }
}

TEST(SpriteFactoryTest, DrawOverDropsWhatFallsOutsideTheTarget) {
    using engine::Image;
    const uint32_t red = Image::Pack(255, 0, 0, 255);
    Image src(2, 2, red);
    // Only the bottom right pixel is green, so the result shows which source pixel landed where.
    // At offset (-1, -1) source (1, 1) falls on target (0, 0) and the three red ones fall outside.
    src.SetPixel(1, 1, Image::Pack(0, 255, 0, 255));
    Image dst(2, 2, 0);
    engine::SpriteFactory::DrawOver(dst, src, -1, -1);
    EXPECT_EQ(dst.GetPixel(0, 0), Image::Pack(0, 255, 0, 255));
    EXPECT_EQ(dst.GetPixel(1, 0), 0u);
    EXPECT_EQ(dst.GetPixel(0, 1), 0u);
    engine::SpriteFactory::DrawOver(dst, src, 5, 0); // wholly outside: nothing at all
    // The opposite corner: only source (0, 0), which is red, still lands inside, on the target's
    // last pixel.
    engine::SpriteFactory::DrawOver(dst, src, 1, 1);
    EXPECT_EQ(dst.GetPixel(1, 1), red);
}
