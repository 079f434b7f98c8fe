// The canvas and camera fitted to the screen's shape: the canvas's match weight, the
// "SafeArea" child's anchors over the platform's safe area, and the camera's size, across
// phones, tablets and a landscape window, and fitted again when the safe area changes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "screenmgr/CanvasResize.h"
#include "screenmgr/MultipleResolutionCamera.h"
#include "support/TestWorld.h"

namespace {

using engine::Rect;
using engine::Screen;
using engine::Vec2;

// The screen is process-wide; each test puts back what it found.
class ScreenGuard {
public:
    ScreenGuard() : m_Width(Screen::width()), m_Height(Screen::height()) {}
    ~ScreenGuard() {
        Screen::ClearSafeArea();
        Screen::SetSize(m_Width, m_Height);
    }

private:
    int m_Width;
    int m_Height;
};

// A canvas with its "SafeArea" child and a camera, built as the play scene builds them.
struct Fitted {
    test::TestWorld t;
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* safe = nullptr;
    engine::Camera* camera = nullptr;

    Fitted() {
        t.world.BeginBuild();
        engine::GameObject* cameraObject = t.world.CreateGameObject("Main Camera");
        cameraObject->SetTag(engine::Camera::MAIN_CAMERA_TAG);
        camera = cameraObject->AddComponent<engine::Camera>();
        cameraObject->AddComponent<MultipleResolutionCamera>()->m_Camera = camera;
        engine::GameObject* canvasObject = t.world.CreateUIObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<ScreenMgr::CanvasResize>();
        engine::GameObject* safeObject =
            t.world.CreateUIObject("SafeArea", &canvasObject->transform());
        safe = safeObject->rectTransform();
        t.world.EndBuild();
        t.Step();
    }
};

void ExpectAnchors(const engine::RectTransform& safe, Vec2 min, Vec2 max) {
    EXPECT_NEAR(safe.anchorMin.x, min.x, 1e-5f);
    EXPECT_NEAR(safe.anchorMin.y, min.y, 1e-5f);
    EXPECT_NEAR(safe.anchorMax.x, max.x, 1e-5f);
    EXPECT_NEAR(safe.anchorMax.y, max.y, 1e-5f);
}

TEST(ScreenFittingTest, MatchWeightAndCameraSizeFollowTheScreenShape) {
    struct Case {
        const char* name;
        int width;
        int height;
        float weight;
        float orthographicSize;
    };
    // Above a height / width of 1.5 the UI scales by width (0), at or below it by height (1).
    const Case cases[] = {
        {"phone 16:9", 1080, 1920, 0.0f, 8.02f},
        {"phone 2:1", 1080, 2160, 0.0f, 9.3f},
        {"tall phone 19.5:9", 1080, 2340, 0.0f, 9.61f},
        {"taller phone 20:9", 720, 1600, 0.0f, 9.85f},
        {"tablet 4:3", 1536, 2048, 1.0f, 8.02f},
        {"tablet at exactly 1.5", 1200, 1800, 1.0f, 8.02f},
        {"landscape window", 1920, 1080, 1.0f, 8.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenGuard guard;
        Screen::SetSize(c.width, c.height);
        Fitted f;
        EXPECT_EQ(f.canvas->matchWidthOrHeight, c.weight);
        EXPECT_NEAR(f.camera->orthographicSize, c.orthographicSize, 1e-4f);
        ExpectAnchors(*f.safe, {0, 0}, {1, 1});
    }
}

TEST(ScreenFittingTest, CameraBelowTheNarrowestRowKeepsTheBoardsWidth) {
    // Narrower than 0.44 the visible width of the 0.44 row is kept: the size grows as the
    // aspect shrinks, so the board is never cut at the sides.
    const float width = 2.0f * 9.85f * 0.44f;
    for (float a : {0.43f, 0.4f, 0.3f}) {
        SCOPED_TRACE(a);
        const float size = MultipleResolutionCamera::OrthographicSizeFor(a);
        EXPECT_GT(size, 9.85f);
        EXPECT_NEAR(2.0f * size * a, width, 1e-4f);
    }
    EXPECT_NEAR(MultipleResolutionCamera::OrthographicSizeFor(0.4615f), 9.61f, 1e-6f);
    EXPECT_NEAR(MultipleResolutionCamera::OrthographicSizeFor(0.45f), 9.85f, 1e-6f);
}

TEST(ScreenFittingTest, SafeAreaAnchors) {
    struct Case {
        const char* name;
        int width;
        int height;
        Rect area;
        Vec2 min;
        Vec2 max;
    };
    const Case cases[] = {
        {"no insets", 1080, 2160, {0, 0, 1080, 2160}, {0, 0}, {1, 1}},
        // A bottom inset raises the area by 25 more pixels, top edge too: moved, not shrunk.
        {"bottom inset", 1080, 2160, {0, 60, 1080, 2040}, {0, 85.0f / 2160}, {1, 2125.0f / 2160}},
        {"notch at the top", 1170, 2532, {0, 0, 1170, 2391}, {0, 0}, {1, 2391.0f / 2532}},
        // With nothing above to rise into, the raise stops at the screen's top edge.
        {"bottom inset alone", 720, 1280, {0, 100, 720, 1180}, {0, 125.0f / 1280}, {1, 1}},
        {"landscape with a bottom bar",
         720,
         405,
         {0, 33.75f, 720, 371.25f},
         {0, 58.75f / 405},
         {1, 1}},
        {"a sliver at the top", 720, 1280, {0, 1270, 720, 10}, {0, 1}, {1, 1}},
        {"landscape side notch",
         2532,
         1170,
         {141, 0, 2250, 1170},
         {141.0f / 2532, 0},
         {2391.0f / 2532, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenGuard guard;
        Screen::SetSize(c.width, c.height);
        Screen::SetSafeArea(c.area);
        Fitted f;
        ExpectAnchors(*f.safe, c.min, c.max);
    }
}

TEST(ScreenFittingTest, ANewSafeAreaIsFittedAtTheNextFrame) {
    ScreenGuard guard;
    Screen::SetSize(720, 1558);
    Fitted f;
    ExpectAnchors(*f.safe, {0, 0}, {1, 1});
    // The phone turns or the page learns its insets after the game started.
    Screen::SetSafeArea({0, 0, 720, 1471});
    f.t.Step();
    ExpectAnchors(*f.safe, {0, 0}, {1, 1471.0f / 1558});
    Screen::ClearSafeArea();
    f.t.Step();
    ExpectAnchors(*f.safe, {0, 0}, {1, 1});
}

TEST(ScreenFittingTest, SafeAreaStaysOnTheScreenAndScalesWithIt) {
    ScreenGuard guard;
    Screen::SetSize(1170, 2532);
    // A 390 x 844 phone at three device pixels per point: 47 points of notch, 34 of bar.
    Screen::SetSafeArea({0, 102, 1170, 2532 - 141 - 102});
    // The game then renders at 720 pixels wide, the same shape.
    Screen::SetSize(720, 1558);
    const Rect a = Screen::safeArea();
    EXPECT_NEAR(a.x, 0.0f, 1e-3f);
    EXPECT_NEAR(a.width, 720.0f, 1e-3f);
    EXPECT_NEAR(a.y, 102.0f * 1558 / 2532, 1e-2f);
    EXPECT_NEAR(a.y + a.height, 1558.0f - 141.0f * 1558 / 2532, 1e-2f);

    // Off the screen, empty or not a number: clipped to the screen, or the whole screen.
    Screen::SetSafeArea({-50, -50, 2000, 1000});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 950}));
    for (Rect bad : {Rect{0, 0, 0, 0}, Rect{800, 0, 100, 100}, Rect{0, 0, 720, -5},
                     Rect{0, 0, std::nanf(""), 100}}) {
        Screen::SetSafeArea(bad);
        EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1558}));
    }
}

} // namespace
