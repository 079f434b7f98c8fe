#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/SpriteLibrary.h"
#include "platform/backend/headless/SoftwareTarget.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/render/Png.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect;

// Packed as alpha, red, green, blue from the high byte down: opaque, red 0x1b, green 0x1f, blue
// 0x3b.
constexpr uint32_t BACKGROUND = 0xff1b1f3bu;
const Color BACKGROUND_COLOR = Image::ToColor(BACKGROUND);

class SoftwareTargetTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on an unusable target.
    void SetUp() override { ASSERT_TRUE(target.ok()); }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    Image Frame() {
        Image out;
        EXPECT_TRUE(target.ReadPixels(out));
        return out;
    }

    engine::SoftwareTarget target{64, 64};
};

TEST_F(SoftwareTargetTest, DrawsATileWhereAskedWithTheOriginAtTheBottomLeft) {
    engine::Renderer& r = target.renderer();
    EXPECT_EQ(r.OutputSize(), (engine::Vec2{64, 64}));
    r.BeginFrame(BACKGROUND_COLOR);
    engine::SpritePtr tile = engine::SpriteLibrary::Default().Get("tile_4");
    r.DrawQuad(tile->image(), tile->rect(), Rect{0, 0, 32, 32}, Color::White());

    Image frame = Frame();
    ASSERT_EQ(frame.width(), 64);
    // Rows are read from the top: the tile is in the bottom-left quarter.
    EXPECT_NE(frame.GetPixel(16, 48), BACKGROUND);
    // The top-left and bottom-right quarters must stay untouched, which catches a flipped or
    // misplaced tile.
    EXPECT_EQ(frame.GetPixel(16, 16), BACKGROUND);
    EXPECT_EQ(frame.GetPixel(48, 48), BACKGROUND);
    // Its rounded corner lets the background through.
    EXPECT_EQ(frame.GetPixel(0, 63), BACKGROUND);
}

TEST_F(SoftwareTargetTest, FillsBlendAndChangedImagesAreUploadedAgain) {
    engine::Renderer& r = target.renderer();
    r.BeginFrame(Color{0, 0, 0, 1});
    // Covers y 32 to 64, the upper half, so image row 5 is red. The half-transparent white below
    // blends over black to 0.5 * 255, about 128.
    r.FillRect(Rect{0, 32, 64, 32}, Color{1, 0, 0, 1});
    r.FillRect(Rect{0, 0, 64, 32}, Color{1, 1, 1, 0.5f});
    Image frame = Frame();
    EXPECT_EQ(frame.GetPixel(5, 5), 0xffff0000u);
    EXPECT_NEAR(static_cast<int>(Image::Red(frame.GetPixel(5, 50))), 128, 2);

    Image picture(8, 8, 0xff0000ffu);
    r.BeginFrame(Color{0, 0, 0, 1});
    r.DrawQuad(picture, Rect{0, 0, 8, 8}, Rect{0, 0, 64, 64}, Color::White());
    EXPECT_EQ(Frame().GetPixel(32, 32), 0xff0000ffu);
    // Same Image object, new content: a renderer that kept its first upload would draw blue again.
    picture.Fill(0xff00ff00u);
    r.BeginFrame(Color{0, 0, 0, 1});
    r.DrawQuad(picture, Rect{0, 0, 8, 8}, Rect{0, 0, 64, 64}, Color::White());
    EXPECT_EQ(Frame().GetPixel(32, 32), 0xff00ff00u);
}

TEST_F(SoftwareTargetTest, TextIsDrawnAndItsCacheStaysBounded) {
    auto* sdl = dynamic_cast<engine::SdlRenderer*>(&target.renderer());
    ASSERT_NE(sdl, nullptr);
    // The font is built in: text is drawn on a machine without any font installed.
    ASSERT_TRUE(sdl->hasFont());
    sdl->BeginFrame(BACKGROUND_COLOR);
    sdl->DrawText("Hi", 40, true, Color::White(), Rect{0, 0, 64, 64},
                  engine::TextAnchor::MiddleCenter);
    Image frame = Frame();
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            lit += Image::Red(frame.GetPixel(x, y)) > 200;
    EXPECT_GT(lit, 50);

    size_t cached = sdl->cachedTextCount();
    sdl->DrawText("Hi", 40, true, Color{1, 0, 0, 1}, Rect{0, 0, 64, 64},
                  engine::TextAnchor::UpperLeft);
    EXPECT_EQ(sdl->cachedTextCount(), cached) << "colour and placement reuse the rasterised text";
    for (int i = 0; i < 300; ++i)
        sdl->DrawText(std::to_string(i), 12, false, Color::White(), Rect{0, 0, 64, 64},
                      engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(sdl->cachedTextCount(), engine::SdlRenderer::TEXT_CACHE_CAPACITY);
}

// A label stands where its anchor puts it in its box: against the left, in the middle or
// against the right, and at the top, middle or bottom (its line box holds the font's descent,
// so ink stops a few pixels short of the bottom).
TEST(TextPlacementTest, EachAnchorPutsTheLabelAtItsSideOrMiddleOfTheBox) {
    engine::SoftwareTarget wide(200, 100);
    ASSERT_TRUE(wide.ok());
    auto& r = dynamic_cast<engine::SdlRenderer&>(wide.renderer());
    ASSERT_TRUE(r.hasFont());
    const Rect box{20, 10, 160, 80}; // rows 10 to 90 from the top
    using engine::TextAnchor;
    const TextAnchor anchors[] = {
        TextAnchor::UpperLeft,  TextAnchor::UpperCenter,  TextAnchor::UpperRight,
        TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
        TextAnchor::LowerLeft,  TextAnchor::LowerCenter,  TextAnchor::LowerRight};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("anchor " + std::to_string(i));
        r.BeginFrame(Color{0, 0, 0, 1});
        r.DrawText("Hi", 20, true, Color::White(), box, anchors[i]);
        Image shot;
        ASSERT_TRUE(wide.ReadPixels(shot));
        int left = 200, right = -1, top = 100, bottom = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (Image::Red(shot.GetPixel(x, y)) > 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << "the label was drawn";
        switch (i % 3) {
        case 0:
            EXPECT_NEAR(left, 20, 3);
            break;
        case 1:
            EXPECT_NEAR((left + right + 1) / 2.0, 100.0, 2.0);
            break;
        default:
            EXPECT_NEAR(right + 1, 180, 3);
        }
        switch (i / 3) {
        case 0:
            EXPECT_NEAR(top, 10, 7);
            break;
        case 1:
            EXPECT_NEAR((top + bottom + 1) / 2.0, 50.0, 4.0);
            break;
        default:
            EXPECT_NEAR(bottom + 1, 90, 7);
        }
    }
}

// A picture shown at a quarter of its size is drawn from a copy filtered down to it: thin
// white lines on black, one column in four, come out an even dark grey, where sampling the
// picture itself would fall between the lines and miss them.
TEST_F(SoftwareTargetTest, APictureShownSmallIsDrawnFromACopyFilteredDownToIt) {
    Image lines(64, 64, 0xff000000u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; x += 4)
            lines.SetPixel(x, y, 0xffffffffu);
    engine::Renderer& r = target.renderer();
    r.BeginFrame(Color{0, 0, 1, 1});
    r.DrawQuad(lines, Rect{0, 0, 64, 64}, Rect{0, 0, 16, 16}, Color::White());
    Image frame = Frame();
    int darkest = 255, lightest = 0;
    for (int y = 48; y < 64; ++y)
        for (int x = 0; x < 16; ++x) {
            const int red = static_cast<int>(Image::Red(frame.GetPixel(x, y)));
            darkest = std::min(darkest, red);
            lightest = std::max(lightest, red);
        }
    EXPECT_NEAR(darkest, 64, 16);
    EXPECT_NEAR(lightest, 64, 16);
}

// Translucent rectangles that share an edge, on a view that puts the edge between device
// pixels: each pixel is covered once, so the dim over the board shows neither a gap nor a
// darker seam.
TEST_F(SoftwareTargetTest, RectanglesSharingAnEdgeMeetWithoutAGapOrASeam) {
    auto& r = dynamic_cast<engine::SdlRenderer&>(target.renderer());
    for (float logical : {48.0f, 40.0f, 27.0f}) {
        SCOPED_TRACE(logical);
        r.SetView({logical, logical}, Rect{0, 0, 64, 64});
        r.BeginFrame(Color{0, 0, 0, 1});
        const float third = logical / 3.0f;
        for (int i = 0; i < 3; ++i)
            r.FillRect(Rect{third * static_cast<float>(i), 0, third, logical},
                       Color{1, 1, 1, 0.5f});
        Image frame = Frame();
        for (int x = 0; x < 64; ++x)
            EXPECT_NEAR(static_cast<int>(Image::Red(frame.GetPixel(x, 32))), 128, 2) << x;
    }
    r.SetView({}, {});
}

TEST_F(SoftwareTargetTest, SavesAPng) {
    target.renderer().BeginFrame(BACKGROUND_COLOR);
    Image frame = Frame();
    std::filesystem::path path = std::filesystem::temp_directory_path() / "tilvara_render_test.png";
    // Clears a file left by an earlier run, so the signature read below comes from this save.
    std::filesystem::remove(path);
    ASSERT_TRUE(engine::SavePng(frame, path.string()));
    std::ifstream in(path, std::ios::binary);
    char signature[4] = {};
    in.read(signature, 4);
    // The first byte of a PNG signature is not a letter; the name follows in bytes 1 to 3.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);

    EXPECT_FALSE(engine::SavePng(Image(), path.string()));
    EXPECT_FALSE(engine::SavePng(frame, (path.parent_path() / "no_such_dir" / "x.png").string()));
}

} // namespace
