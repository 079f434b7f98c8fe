// The tutorial's layer on a canvas: the frame placed over a world point, the dimming pieces
// leaving exactly the holes uncovered, the looping hand sequence and its tag, and Show/Hide.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/backend/headless/SoftwareTarget.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/EventSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/DrawPass.h"
#include "platform/render/Graphic.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialLayer.h"
#include "tutorial/TutorialSpotlight.h"

namespace {

using engine::Rect;
using engine::Vec2;
using Orvo::TutorialController;
using Orvo::TutorialSpotlight;

constexpr int SCREEN_W = 720;
constexpr int SCREEN_H = 1280;
// A target two cells wide and the middle tray slot, in world units.
constexpr Vec2 TARGET{0.5f, 3.25f};
constexpr Vec2 BLOCK{0.0f, -6.13f};

// Each test gets its own world, camera, canvas and controller. The constructor body runs after `t`
// is built, so the world is already current when the objects are made. The camera, canvas and
// controller pointers refer to components made through that world and must not be used once `t` is
// gone.
struct TutorialLayerTest : ::testing::Test {
    TutorialLayerTest() {
        engine::Screen::SetSize(SCREEN_W, SCREEN_H);
        engine::GameObject* cameraObject = t.world.CreateGameObject("Main Camera");
        cameraObject->SetTag(engine::Camera::MAIN_CAMERA_TAG);
        cameraObject->transform().localPosition = {0, 0, -10};
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographicSize = 8.02f;
        camera->backgroundColor = engine::Color::FromHex(0x1B1F3B);
        engine::GameObject* canvasObject = t.world.CreateUIObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->SetScreenSize({SCREEN_W, SCREEN_H});
        controller = t.world.CreateGameObject("Tutorial")->AddComponent<TutorialController>();
        // The controller starts as a bare component. It is handed to the builder along with the
        // canvas transform, and the tests then reach the hand, frame and spot through its m_
        // fields, so this has to come before any Show.
        Orvo::app::BuildTutorialLayer(t.world, canvasObject->transform(), *controller);
        t.Step();
    }

    // Goes from a world point on the z = 0 plane to screen pixels and from there to canvas units.
    // The canvas's own screen size is passed to the camera so that both steps work with the same
    // dimensions.
    Vec2 OnCanvas(Vec2 world) const {
        return canvas->ScreenToCanvas(
            camera->WorldToScreenPoint({world.x, world.y, 0}, canvas->screenSize()).xy());
    }
    engine::RectTransform& Hand() const { return *controller->m_HandRectTrans->rectTransform(); }
    engine::RectTransform& Frame() const {
        return *controller->m_HighlightRectTrans->rectTransform();
    }
    Vec2 HandAt() const { return Hand().position().xy(); }
    // Canvas units per world unit, as the game manager's frame size assumes on a phone.
    float UnitToCanvas(float units) const {
        // At 720 x 1280 the aspect is 0.5625, so a canvas 1080 wide is 1920 high, and its upper
        // half (960) spans orthographicSize, 8.02 world units. One unit is then about 119.7 canvas
        // units and two are about 239.4, which is why other tests can pass 240 x 120 for the same
        // frame.
        return (1080.0f / camera->aspect()) * 0.5f * units / camera->orthographicSize;
    }
    // Frames a target two cells wide and one high, then starts the hand. Both calls are needed,
    // because Show by itself leaves the hand inactive.
    void ShowStep() {
        controller->Show(TARGET, UnitToCanvas(2.0f), UnitToCanvas(1.0f));
        controller->ShowAnimation(BLOCK);
    }

    test::TestWorld t;
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    TutorialController* controller = nullptr;
};

// The default tolerance of one canvas unit leaves room for hand positions sampled from a running
// tween; checks of directly placed rectangles pass 0.01 instead. EXPECT rather than ASSERT lets
// both axes be reported. Failures carry this helper's line, so callers in a loop add a
// SCOPED_TRACE.
void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1.0f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(TutorialLayerTest, ShowPlacesTheFrameOverTheWorldPointAndHideHidesAll) {
    // A freshly built layer has to start hidden, hand included, before anything has called Show or
    // Hide.
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(controller->m_HandRectTrans->activeSelf());

    controller->Show(TARGET, 240.0f, 120.0f);
    EXPECT_TRUE(controller->isShown());
    ExpectNear(Frame().CanvasRect().Center(), OnCanvas(TARGET), 0.01f);
    EXPECT_EQ(Frame().CanvasRect().Size(), (Vec2{240.0f, 120.0f}));
    EXPECT_FALSE(controller->m_HandRectTrans->activeSelf());

    controller->ShowAnimation(BLOCK);
    EXPECT_TRUE(controller->m_HandRectTrans->activeSelf());
    EXPECT_TRUE(controller->m_BlockSpotRectTrans->activeSelf());
    ExpectNear(controller->m_BlockSpotRectTrans->rectTransform()->CanvasRect().Center(),
               OnCanvas(BLOCK), 0.01f);

    // Pressing the block hides only the hand.
    controller->HideAnimation();
    EXPECT_FALSE(controller->m_HandRectTrans->activeSelf());
    EXPECT_FALSE(controller->handSequence().IsActive());
    EXPECT_TRUE(controller->isShown());

    controller->ShowAnimation(BLOCK);
    // The handle is copied before Hide so that the check below asks about the very sequence that
    // was running, whatever the controller holds afterwards.
    engine::Timeline running = controller->handSequence();
    controller->Hide();
    EXPECT_FALSE(running.IsActive());
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(controller->m_HandRectTrans->activeSelf());
    // The count covers the whole world's tweens, so a leftover from any part of the layer would
    // fail here, not just one from the hand.
    EXPECT_EQ(engine::TweenManager::Of(t.world).ActiveCount(), 0u);
}

TEST_F(TutorialLayerTest, DimCatchesThePointerOutsideTheFrameOnly) {
    controller->Show(TARGET, 240.0f, 120.0f);
    t.Step();
    auto screen = [&](Vec2 world) {
        return camera->WorldToScreenPoint({world.x, world.y, 0}, canvas->screenSize()).xy();
    };
    // The frame spans roughly x -0.5 to 1.5 and y 2.75 to 3.75 in world units, so (-3, -1) lies
    // well outside it. ShowAnimation has not been called, so the frame is the one hole in play.
    engine::Graphic* outside = engine::EventSystem::RaycastGraphic(screen({-3.0f, -1.0f}));
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->transform().parent(), &controller->m_TutorialLayout->transform());
    // A null hit means that neither a dimming piece nor the frame's own graphic takes the pointer
    // over the target, which leaves touches there free for the board.
    EXPECT_EQ(engine::EventSystem::RaycastGraphic(screen(TARGET)), nullptr);
    controller->Hide();
    EXPECT_EQ(engine::EventSystem::RaycastGraphic(screen({-3.0f, -1.0f})), nullptr);
}

TEST_F(TutorialLayerTest, HandSequenceIsTaggedAndLoopsEveryFiveAndAHalfSeconds) {
    ShowStep();
    engine::Timeline sequence = controller->handSequence();
    ASSERT_TRUE(sequence.IsActive());
    // This is the length of one pass, 330 frames at 60 per second, although the sequence goes on
    // looping after it.
    EXPECT_NEAR(sequence.Duration(), 5.5f, 1e-4f);

    const Vec2 rest = OnCanvas(BLOCK + TutorialController::HAND_REST_OFFSET);
    const Vec2 block = OnCanvas(BLOCK);
    const Vec2 frame = Frame().position().xy();
    // Checked before any step: ShowAnimation itself must put the hand at its rest point and scale,
    // not the first tick.
    ExpectNear(HandAt(), rest);
    EXPECT_FLOAT_EQ(Hand().localScale.x, 1.2f);

    // Frame 60 is one second of tween time.
    struct Mark {
        int frame;
        Vec2 at;
        float scale;
    };
    // One pass: at the block by frame 60, shrunk to 1.1 as if pressing by 90, over the frame by
    // 180, back to 1.2 by 210 and at rest by 330. Frame 390 is 330 + 60, the same point of the
    // second pass, and 660 is the end of that pass. Rest is both the end of one pass and the start
    // of the next, so 330 and 660 hold on either side of the wrap.
    const Mark marks[] = {{60, block, 1.2f},  {90, block, 1.1f}, {180, frame, 1.1f},
                          {210, frame, 1.2f}, {330, rest, 1.2f}, {390, block, 1.2f},
                          {660, rest, 1.2f}};
    int stepped = 0;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.frame);
        // Steps just the difference from the previous mark, so the marks must stay in ascending
        // order.
        t.Step(m.frame - stepped);
        stepped = m.frame;
        ExpectNear(HandAt(), m.at);
        EXPECT_NEAR(Hand().localScale.x, m.scale, 1e-3f);
    }
    EXPECT_TRUE(sequence.IsActive());

    // The tag names it.
    engine::Tweens::Kill(TutorialController::HAND_ANIMATION_TAG);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TutorialLayerTest, ShowAnimationAgainLeavesOneHandSequence) {
    controller->Show(TARGET, 240.0f, 120.0f);
    controller->ShowAnimation(BLOCK);
    engine::Timeline first = controller->handSequence();
    // After 100 frames the hand has left its rest point (it reached the block at frame 60), so the
    // last check proves a restart and not a hand that never moved.
    t.Step(100);
    const size_t once = engine::TweenManager::Of(t.world).ActiveCount();
    controller->ShowAnimation(BLOCK);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(controller->handSequence().IsActive());
    // An equal count shows that the second call replaced the first sequence's tweens and did not
    // add to them.
    EXPECT_EQ(engine::TweenManager::Of(t.world).ActiveCount(), once);
    // It starts over from the rest point.
    ExpectNear(HandAt(), OnCanvas(BLOCK + TutorialController::HAND_REST_OFFSET));
}

// Every point is covered exactly once outside the holes (no darker seams) and never inside.
TEST(TutorialSpotlight, PiecesCoverEverythingOutsideTheHolesOnce) {
    struct Case {
        const char* name;
        std::vector<Rect> holes;
    };
    // Holes are x, y, width, height. The overlapping pair shares 250 to 400 on both axes, and the
    // nested pair has a union equal to its larger hole; in both, the cover must follow the union.
    // The "none" case passes a count of 0 with a data pointer that may be null, and expects
    // everything covered.
    const std::vector<Case> cases = {
        {"none", {}},
        {"one", {{100, 700, 240, 120}}},
        {"frame above the tray spot", {{100, 700, 240, 120}, {400, 100, 200, 150}}},
        {"side by side", {{100, 700, 200, 100}, {500, 650, 100, 300}}},
        {"overlapping", {{100, 100, 300, 300}, {250, 250, 300, 300}}},
        {"one inside the other", {{100, 100, 500, 500}, {200, 200, 100, 100}}},
        {"empty hole ignored", {{100, 100, 0, 50}, {300, 300, 50, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Rect, TutorialSpotlight::MAX_PIECES> pieces{};
        int count = TutorialSpotlight::CoverOutside(c.holes.data(),
                                                    static_cast<int>(c.holes.size()), pieces);
        // ASSERT, because the loop below indexes `pieces` up to `count` and would run past the
        // array if it were larger.
        ASSERT_LE(count, TutorialSpotlight::MAX_PIECES);
        // The samples reach beyond a 1080 x 1920 canvas on all sides, so the pieces must extend
        // past its edges too.
        for (float x = -50.0f; x < 1150.0f; x += 12.5f)
            for (float y = -50.0f; y < 2000.0f; y += 12.5f) {
                // The quarter shifts the samples off the hole edges, which are whole numbers.
                // Around an edge at x = 100 the samples fall at 87.75 and 100.25, so the strict
                // comparisons in `inside` never have to decide a point lying on a border.
                const float px = x + 0.25f;
                const float py = y + 0.25f;
                auto inside = [px, py](const Rect& r) {
                    return px > r.x && px < r.x + r.width && py > r.y && py < r.y + r.height;
                };
                int covering = 0;
                for (int i = 0; i < count; ++i)
                    covering += inside(pieces[static_cast<size_t>(i)]) ? 1 : 0;
                bool inHole = false;
                for (const Rect& h : c.holes)
                    inHole = inHole || inside(h);
                // Zero pieces outside a hole would be a gap, and two would dim the spot twice. A
                // zero-width hole can contain no sample, so its area is expected to be covered.
                // ASSERT stops at the first bad point instead of reporting thousands.
                ASSERT_EQ(covering, inHole ? 0 : 1) << px << "," << py;
            }
    }
}

// Drawn: the target cells are not dimmed, the screen around them is, evenly, and the frame's
// stroke is drawn around them.
TEST_F(TutorialLayerTest, DrawnDimIsEvenAroundALitFrame) {
    ShowStep();
    t.Step(20);
    engine::SoftwareTarget target(SCREEN_W, SCREEN_H);
    ASSERT_TRUE(target.ok());
    engine::DrawPass pass;
    pass.Draw(t.world, target.renderer());
    engine::Image picture;
    ASSERT_TRUE(target.ReadPixels(picture));
    // Screen y grows upwards while image rows count from the top, hence the flip. For TARGET, y =
    // 3.25 is about 899 pixels above the bottom, which is row 1279 - 899 = 380.
    auto pixel = [&](Vec2 world) {
        Vec2 p = camera->WorldToScreenPoint({world.x, world.y, 0}, {SCREEN_W, SCREEN_H}).xy();
        return picture.GetPixel(static_cast<int>(p.x), SCREEN_H - 1 - static_cast<int>(p.y));
    };
    // The alpha byte is forced to opaque so that the comparison with the rendered pixel rests on
    // the colour alone.
    const uint32_t background = engine::Image::FromColor(camera->backgroundColor) | 0xff000000u;
    // Half a unit left of the target's centre is the middle of its left cell, away from the line
    // where the two cells meet.
    EXPECT_EQ(pixel(TARGET + Vec2{-0.5f, 0.0f}), background);
    const uint32_t dim = pixel({-3.5f, 7.0f});
    EXPECT_LT(engine::Image::Blue(dim), engine::Image::Blue(background));
    // A column of pixels from the top of the screen to the bottom, left of the frame and
    // the spot, crosses every band of the dim: one colour throughout.
    for (int y = 0; y < SCREEN_H; y += 1)
        ASSERT_EQ(picture.GetPixel(40, y), dim) << y;
    // The stroke along the frame's top edge is warm: much more red than blue.
    const float top = TARGET.y + 0.5f;
    uint32_t stroke = 0;
    // Searches 0.3 units upwards from the cells' edge and keeps the reddest pixel, so the test
    // does not depend on the stroke's exact offset or width. A step of 0.01 units is about 0.8
    // pixels, so no row is skipped.
    for (float dy = 0.0f; dy < 0.3f; dy += 0.01f)
        if (uint32_t p = pixel({TARGET.x, top + dy});
            engine::Image::Red(p) > engine::Image::Red(stroke))
            stroke = p;
    EXPECT_GT(engine::Image::Red(stroke), 200u);
    EXPECT_LT(engine::Image::Blue(stroke), 150u);
}

} // namespace

namespace {

// The lifted block and the floating texts are drawn above the dim; the board and the tray
// under it.
TEST_F(TutorialLayerTest, LiftedBlockAndTextsStayAboveTheDim) {
    ShowStep();
    t.Step(20);
    // The image is plain white, so what gets drawn is the tint itself and can be compared exactly
    // with `lit`.
    auto sprite = [&](const char* name, Vec2 at, int order) {
        engine::GameObject* go = t.world.CreateGameObject(name);
        go->transform().localPosition = {at.x, at.y, 0};
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->sprite = std::make_shared<engine::Sprite>(
            name, std::make_shared<const engine::Image>(8, 8, 0xffffffffu), 8.0f, Vec2{0.5f, 0.5f});
        sr->color = engine::Color::FromHex(0x40E0A0);
        sr->sortingOrder = order;
    };
    // All three points lie outside the frame and the block spot, so only the sorting order decides
    // whether they are dimmed: the dim has to fall above 2 and below 36.
    sprite("Lifted", {-3.0f, -1.0f}, 36);
    sprite("Floating", {3.0f, -1.0f}, 51);
    sprite("Cell", {-3.0f, 1.5f}, 2);
    engine::SoftwareTarget target(SCREEN_W, SCREEN_H);
    ASSERT_TRUE(target.ok());
    engine::DrawPass pass;
    pass.Draw(t.world, target.renderer());
    engine::Image picture;
    ASSERT_TRUE(target.ReadPixels(picture));
    // Captures `picture` by reference, so after the second ReadPixels the same lambda reads the
    // new drawing.
    auto pixel = [&](Vec2 world) {
        Vec2 p = camera->WorldToScreenPoint({world.x, world.y, 0}, {SCREEN_W, SCREEN_H}).xy();
        return picture.GetPixel(static_cast<int>(p.x), SCREEN_H - 1 - static_cast<int>(p.y));
    };
    const uint32_t lit = engine::Image::FromColor(engine::Color::FromHex(0x40E0A0)) | 0xff000000u;
    EXPECT_EQ(pixel({-3.0f, -1.0f}), lit);
    EXPECT_EQ(pixel({3.0f, -1.0f}), lit);
    // The undimmed green is 0xE0 (224), so staying below 0x80 (128) means the dim takes away well
    // over a third of it.
    EXPECT_LT(engine::Image::Green(pixel({-3.0f, 1.5f})), 0x80u) << "the board stays dimmed";

    controller->Hide();
    t.Step();
    pass.Draw(t.world, target.renderer());
    ASSERT_TRUE(target.ReadPixels(picture));
    EXPECT_EQ(pixel({-3.0f, 1.5f}), lit) << "without the tutorial the world draws whole";
}

} // namespace

namespace {

// The dim drawn at the game's render sizes of odd screen shapes (landscape, tall, squarer,
// where the canvas scale is no round number): a column of pixels left of the frame and the
// spot crosses every band of the dim in one colour, with no seam between two pieces.
TEST(TutorialDimTest, NoSeamBetweenPiecesAtAnyScreenShape) {
    struct Shape {
        int width, height;
        float orthographicSize;
    };
    for (Shape shape : {Shape{720, 405, 8.02f}, Shape{720, 1560, 9.24f}, Shape{720, 960, 8.02f},
                        Shape{720, 1280, 8.02f}, Shape{720, 1600, 9.24f}}) {
        // A new world for each shape, destroyed at the end of the pass, so no camera, canvas or
        // tween carries over to the next one.
        test::TestWorld t;
        engine::Screen::SetSize(shape.width, shape.height);
        engine::GameObject* cameraObject = t.world.CreateGameObject("Main Camera");
        cameraObject->SetTag(engine::Camera::MAIN_CAMERA_TAG);
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographicSize = shape.orthographicSize;
        engine::GameObject* canvasObject = t.world.CreateUIObject("Canvas");
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        const float ratio = static_cast<float>(shape.height) / static_cast<float>(shape.width);
        // Ratios here are 0.56 and 1.33 for the squat shapes, which get 1.0, and 1.78, 2.17 and
        // 2.22 for the tall ones, which get 0.0. The canvas scale therefore follows a different
        // side in each group.
        canvas->matchWidthOrHeight = ratio <= 1.5f ? 1.0f : 0.0f;
        canvas->SetScreenSize({static_cast<float>(shape.width), static_cast<float>(shape.height)});
        auto* controller = t.world.CreateGameObject("Tutorial")->AddComponent<TutorialController>();
        Orvo::app::BuildTutorialLayer(t.world, canvasObject->transform(), *controller);
        t.Step();
        const Vec2 screen{static_cast<float>(shape.width), static_cast<float>(shape.height)};
        auto onCanvas = [&](Vec2 world) {
            return canvas->ScreenToCanvas(
                camera->WorldToScreenPoint({world.x, world.y, 0}, screen).xy());
        };
        // Measures a 2 x 1 unit target by mapping two points and subtracting, which cancels the
        // canvas origin. The fixture's UnitToCanvas assumes a canvas 1080 wide, which need not
        // hold for the shapes that get 1.0 above.
        const Vec2 size = onCanvas({2.0f, 1.0f}) - onCanvas({0.0f, 0.0f});
        controller->Show(TARGET, size.x, size.y);
        controller->ShowAnimation(BLOCK);
        t.Step(20);

        engine::SoftwareTarget target(shape.width, shape.height);
        ASSERT_TRUE(target.ok());
        engine::DrawPass pass;
        pass.Draw(t.world, target.renderer());
        engine::Image picture;
        ASSERT_TRUE(target.ReadPixels(picture));
        const int column = 12;
        // The top row serves as the reference, so the test needs no expected colour and compares
        // exactly, catching even a one-level difference at a seam.
        const uint32_t dim = picture.GetPixel(column, 0);
        for (int y = 0; y < shape.height; ++y)
            ASSERT_EQ(picture.GetPixel(column, y), dim)
                << shape.width << "x" << shape.height << ", row " << y;
    }
}

} // namespace
