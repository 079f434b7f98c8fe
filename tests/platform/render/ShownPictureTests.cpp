// Drawing only on change: the fingerprint of a frame's draw calls moves with every visible
// change and with nothing else, and a whole played session drawn only when the fingerprint
// moved shows, frame by frame, the same pictures as one drawn every frame. Drawing at the
// output's own size: a view scales every rectangle and rasterises text at the device scale.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/SpriteLibrary.h"
#include "platform/backend/headless/SoftwareTarget.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawPass.h"
#include "platform/render/PictureFingerprint.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "support/GameFixture.h"
#include "support/TestWorld.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect;
using engine::Vec2;

struct FingerprintWorld {
    FingerprintWorld() {
        engine::GameObject* cam = t.world.CreateGameObject("Camera");
        cam->SetTag(engine::Camera::MAIN_CAMERA_TAG);
        cam->AddComponent<engine::Camera>()->orthographicSize = 8.0f;
        tile = t.world.CreateGameObject("Tile");
        sprite = tile->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::SpriteLibrary::Default().Get("tile_2");
        label = t.world.CreateGameObject("Label")->AddComponent<engine::TextMesh>();
        label->text = "12";
        t.Step();
    }
    uint64_t Fingerprint() {
        print.SetOutputSize({360, 640});
        pass.Draw(t.world, print);
        return print.value();
    }

    test::TestWorld t;
    engine::GameObject* tile = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::TextMesh* label = nullptr;
    engine::PictureFingerprint print;
    engine::DrawPass pass;
};

struct FingerprintTest : ::testing::Test, FingerprintWorld {};

TEST_F(FingerprintTest, EveryVisibleChangeMovesItAndNothingElseDoes) {
    const uint64_t still = Fingerprint();
    t.Step(5);
    EXPECT_EQ(Fingerprint(), still) << "frames that change nothing";
    struct Case {
        const char* name;
        std::function<void(FingerprintWorld&)> change;
    };
    const Case cases[] = {
        {"moved", [](FingerprintWorld& f) { f.tile->transform().localPosition.x += 0.01f; }},
        {"scaled", [](FingerprintWorld& f) { f.tile->transform().localScale.x = 1.1f; }},
        {"turned", [](FingerprintWorld& f) { f.tile->transform().localRotation = 15.0f; }},
        {"colour", [](FingerprintWorld& f) { f.sprite->color.a = 0.5f; }},
        {"sprite",
         [](FingerprintWorld& f) {
             f.sprite->sprite = engine::SpriteLibrary::Default().Get("tile_3");
         }},
        {"text", [](FingerprintWorld& f) { f.label->text = "13"; }},
        {"inactive", [](FingerprintWorld& f) { f.tile->SetActive(false); }},
        {"redrawn pixels",
         [](FingerprintWorld& f) {
             auto picture = std::make_shared<Image>(4, 4, 0xff00ff00u);
             auto s = std::make_shared<engine::Sprite>("picture", picture);
             f.sprite->sprite = s;
             const uint64_t before = f.Fingerprint();
             picture->SetPixel(1, 1, 0xffff0000u);
             EXPECT_NE(f.Fingerprint(), before) << "an image drawn anew";
         }},
    };
    for (const Case& c : cases) {
        FingerprintWorld fresh;
        const uint64_t before = fresh.Fingerprint();
        c.change(fresh);
        EXPECT_NE(fresh.Fingerprint(), before) << c.name;
    }
}

// Each call, drawn alone, puts ink only inside the rectangle the fingerprint keeps for it:
// turned pictures at any angle, sliced panels, flat rectangles and labels in every corner
// of their box, drawn 1:1 and scaled onto device pixels. Damage redraws those rectangles,
// so ink outside one would be left stale on the screen.
TEST(FingerprintBoundsTest, EveryCallInksOnlyInsideTheRectangleKeptForIt) {
    constexpr float SIZE = 240.0f;
    const engine::SpritePtr tile = engine::SpriteLibrary::Default().Get("tile_2");
    const engine::SpritePtr panel = engine::SpriteLibrary::Default().Get("panel");
    ASSERT_TRUE(tile && panel);
    const Color white = Color::White();
    const Rect box{70, 100, 100, 40};
    struct Case {
        std::string name;
        std::function<void(engine::Renderer&)> draw;
    };
    std::vector<Case> cases;
    for (float degrees : {0.0f, 15.0f, 30.0f, 45.0f, 90.0f, 160.0f, -70.0f})
        cases.push_back(
            {"quad turned " + std::to_string(degrees), [&, degrees](engine::Renderer& r) {
                 r.DrawQuad(tile->image(), tile->rect(), Rect{60, 100, 120, 30}, white, degrees);
             }});
    cases.push_back({"sliced", [&](engine::Renderer& r) {
                         r.DrawSliced(panel->image(), panel->rect(), panel->border(),
                                      Rect{30, 40, 150, 90}, white, 0.5f);
                     }});
    cases.push_back({"fill", [&](engine::Renderer& r) {
                         r.FillRect(Rect{10.5f, 20.25f, 33, 7}, white);
                     }});
    for (auto [anchor, name] : {std::pair{engine::TextAnchor::MiddleCenter, "centre"},
                                std::pair{engine::TextAnchor::UpperLeft, "upper left"},
                                std::pair{engine::TextAnchor::LowerRight, "lower right"},
                                std::pair{engine::TextAnchor::MiddleLeft, "middle left"}})
        for (const char* text : {"Great!", "Progress can't\nbe saved", "WWWWWWWWWWWW"})
            for (float scale : {1.0f, 1.6f})
                cases.push_back(
                    {std::string("text ") + name + " '" + text + "' x" + std::to_string(scale),
                     [&, at = anchor, text, scale](engine::Renderer& r) {
                         r.DrawText(text, 20.0f, true, white, box, at, scale);
                     }});
    // The picture's 240 logical pixels shown on as many device pixels, and on 1.5 and 2.7
    // times as many.
    for (float device : {1.0f, 1.5f, 2.7f}) {
        const int side = static_cast<int>(SIZE * device);
        engine::SoftwareTarget target(side, side);
        ASSERT_TRUE(target.ok());
        auto& drawer = dynamic_cast<engine::SdlRenderer&>(target.renderer());
        if (!drawer.hasFont())
            GTEST_SKIP() << "no font";
        drawer.SetView({SIZE, SIZE},
                       Rect{0, 0, static_cast<float>(side), static_cast<float>(side)});
        Image shot;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + " at device scale " + std::to_string(device));
            drawer.BeginFrame(Color{0, 0, 0, 1});
            c.draw(drawer);
            ASSERT_TRUE(drawer.ReadPixels(shot));
            ASSERT_EQ(shot.width(), side);
            engine::PictureFingerprint print(Vec2{SIZE, SIZE});
            print.SetTextMeasure(&drawer);
            print.BeginFrame(Color{0, 0, 0, 1});
            c.draw(print);
            ASSERT_EQ(print.calls().size(), 2u);
            const Rect kept = print.calls()[1].bounds;
            int ink = 0, outside = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    if ((shot.GetPixel(x, y) & 0x00ffffffu) == 0)
                        continue;
                    ++ink;
                    // Rows are read from the top; rectangles stand on the bottom left. A device
                    // pixel counts as outside when it lies wholly outside the rectangle.
                    const float x0 = static_cast<float>(x) / device;
                    const float y0 = static_cast<float>(side - 1 - y) / device;
                    const float x1 = x0 + 1.0f / device, y1 = y0 + 1.0f / device;
                    if (x1 <= kept.x || x0 >= kept.x + kept.width || y1 <= kept.y ||
                        y0 >= kept.y + kept.height)
                        ++outside;
                }
            EXPECT_GT(ink, 20) << "the call drew something";
            EXPECT_EQ(outside, 0) << "of " << ink << " inked pixels";
        }
    }
}

// The real game, from its loading screen through a placement that breaks a row, drawn every
// frame into one picture and, into another, only in frames whose fingerprint moved. The
// picture a player would see is the same in every frame.
TEST(ShownPictureTest, DrawingOnlyOnChangeShowsWhatDrawingEveryFrameShows) {
    constexpr int WIDTH = 360;
    constexpr int HEIGHT = 640;
    engine::SoftwareTarget always(WIDTH, HEIGHT);
    engine::SoftwareTarget onChange(WIDTH, HEIGHT);
    ASSERT_TRUE(always.ok() && onChange.ok());
    engine::DrawPass alwaysPass;
    engine::DrawPass changePass;
    engine::PictureFingerprint print(Vec2{WIDTH, HEIGHT});
    Image a;
    Image b;
    uint64_t shown = 0;
    int frames = 0;
    int drawn = 0;
    bool same = true;

    test::PlayScene scene;
    auto step = [&](int count) {
        for (int i = 0; i < count && same; ++i) {
            scene.t.Step();
            ++frames;
            alwaysPass.Draw(scene.t.world, always.renderer());
            changePass.Draw(scene.t.world, print);
            if (frames == 1 || print.value() != shown) {
                shown = print.value();
                changePass.Draw(scene.t.world, onChange.renderer());
                ++drawn;
            }
            ASSERT_TRUE(always.ReadPixels(a) && onChange.ReadPixels(b));
            same = std::memcmp(a.data(), b.data(), sizeof(uint32_t) * WIDTH * HEIGHT) == 0;
            EXPECT_TRUE(same) << "frame " << frames;
        }
    };
    ASSERT_TRUE(test::PlayScene::Playing());
    step(30);
    // Three blocks picked up, carried and dropped (or sent back where they do not fit), with
    // still moments between them; three new blocks grow into the tray after the last.
    const int targets[3][2] = {{0, 0}, {4, 4}, {0, 5}};
    for (int slot = 0; slot < 3; ++slot) {
        Orvo::Block* block = scene.spawner().GetBlock(slot);
        ASSERT_NE(block, nullptr);
        const engine::Vec3 lift{0.0f, Orvo::Block::LIFT, 0.0f};
        const engine::Vec3 start = block->transform().position() - lift;
        scene.manager().SelectBlock(slot, start);
        step(15);
        const engine::Vec3 finger = scene.FingerOver(slot, targets[slot][0], targets[slot][1]);
        for (int i = 1; i <= 20; ++i) {
            scene.manager().MoveBlock(slot,
                                      start + (finger - start) * (static_cast<float>(i) / 20.0f));
            step(1);
        }
        step(20);
        scene.manager().UnselectBlock(slot, {}, false);
        step(90);
    }
    step(60);
    // The session both moved and stood still.
    EXPECT_GT(drawn, 10);
    EXPECT_LT(drawn, frames - 30);
}

TEST(OutputScaleTest, AViewScalesRectanglesAndRasterisesTextAtTheDeviceScale) {
    // A 60 x 40 logical picture shown at three times its size, 10 device pixels from the left.
    engine::SoftwareTarget target(200, 120);
    ASSERT_TRUE(target.ok());
    auto& r = dynamic_cast<engine::SdlRenderer&>(target.renderer());
    r.SetView({60, 40}, Rect{10, 0, 180, 120});
    EXPECT_EQ(r.OutputSize(), (Vec2{60, 40}));
    r.BeginFrame(Color{0, 0, 0, 1});
    r.FillRect(Rect{0, 0, 10, 10}, Color{1, 0, 0, 1});
    Image shot;
    ASSERT_TRUE(r.ReadPixels(shot));
    // The picture read is the view's rectangle at its device size.
    ASSERT_EQ(shot.width(), 180);
    ASSERT_EQ(shot.height(), 120);
    // The logical 10 x 10 square at the bottom left covers 30 x 30 device pixels.
    EXPECT_EQ(shot.GetPixel(1, 119), 0xffff0000u);
    EXPECT_EQ(shot.GetPixel(29, 90), 0xffff0000u);
    EXPECT_EQ(shot.GetPixel(31, 119), 0xff000000u);
    EXPECT_EQ(shot.GetPixel(1, 88), 0xff000000u);

    // Text of 10 logical pixels is made at 30 device pixels: as tall as three times the
    // text drawn 1:1, with no stretched glyphs.
    if (!r.hasFont())
        GTEST_SKIP() << "no font";
    auto inkRows = [](const Image& img) {
        int top = img.height(), bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.GetPixel(x, y) & 0x00ffffffu) != 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    r.BeginFrame(Color{0, 0, 0, 1});
    r.DrawText("H", 10.0f, false, Color::White(), Rect{0, 0, 60, 40},
               engine::TextAnchor::MiddleCenter);
    ASSERT_TRUE(r.ReadPixels(shot));
    const int scaled = inkRows(shot);
    r.SetView({}, {});
    r.BeginFrame(Color{0, 0, 0, 1});
    r.DrawText("H", 10.0f, false, Color::White(), Rect{0, 0, 60, 40},
               engine::TextAnchor::MiddleCenter);
    ASSERT_TRUE(r.ReadPixels(shot));
    const int plain = inkRows(shot);
    EXPECT_NEAR(scaled, 3 * plain, 3);
    EXPECT_GE(scaled, 20);
}

} // namespace
