/*
 * Checks how an orthographic camera maps between world and screen points, and which camera counts
 * as the main one. The mapping test resizes the process-wide screen for each case, compares points
 * with known results and then goes through both conversions in turn. The other test switches
 * cameras on and off in one world and asks for the main one after each change.
 */
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

namespace {

// The screen size is process-wide; each test puts back what it found.
class ScreenSizeGuard {
public:
    // The size is saved at construction, so a guard has to be declared before the first SetSize in
    // its scope.
    ScreenSizeGuard() : m_Width(engine::Screen::width()), m_Height(engine::Screen::height()) {}
    ~ScreenSizeGuard() { engine::Screen::SetSize(m_Width, m_Height); }

private:
    int m_Width;
    int m_Height;
};

// Without a tag argument the object keeps the tag it was created with.
engine::Camera* MakeCamera(engine::World& world, const char* name, const char* tag = nullptr) {
    engine::GameObject* go = world.CreateGameObject(name);
    if (tag)
        go->SetTag(tag);
    return go->AddComponent<engine::Camera>();
}

TEST(CameraTest, ScreenAndWorldPointsRoundTripAtSeveralAspects) {
    ScreenSizeGuard guard;
    test::TestWorld t;
    engine::Camera* camera = MakeCamera(t.world, "Camera", "MainCamera");
    camera->orthographicSize = 8.0f;
    // With a size of 8 around y = -2, the view runs from y = -10 to y = 6, the two heights checked
    // below as the screen's bottom and top.
    camera->transform().localPosition = {1.5f, -2.0f, -10.0f};

    struct Case {
        int width;
        int height;
    };
    // Portrait, landscape and square screens all show 16 units in height; the width follows the
    // aspect, 9 units at 720 x 1280.
    for (Case c : {Case{720, 1280}, Case{1920, 1080}, Case{1080, 1080}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        EXPECT_FLOAT_EQ(camera->aspect(),
                        static_cast<float>(c.width) / static_cast<float>(c.height));

        // The camera's position is the screen's centre; orthographicSize above it is the top.
        engine::Vec3 centre = camera->WorldToScreenPoint({1.5f, -2.0f, 0.0f});
        EXPECT_FLOAT_EQ(centre.x, c.width * 0.5f);
        EXPECT_FLOAT_EQ(centre.y, c.height * 0.5f);
        EXPECT_FLOAT_EQ(camera->WorldToScreenPoint({1.5f, 6.0f, 0.0f}).y,
                        static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(camera->WorldToScreenPoint({1.5f, -10.0f, 0.0f}).y, 0.0f);

        for (engine::Vec3 world :
             {engine::Vec3{0, 0, 0}, engine::Vec3{3.25f, -7.5f, 0}, engine::Vec3{-4.0f, 5.5f, 0}}) {
            // The screen point's z has to carry the depth, or the way back could not return the
            // world z.
            engine::Vec3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world));
            EXPECT_NEAR(back.x, world.x, 1e-4f);
            EXPECT_NEAR(back.y, world.y, 1e-4f);
            EXPECT_NEAR(back.z, world.z, 1e-4f);
        }
        engine::Vec3 pixel{100.0f, 37.0f, 10.0f};
        engine::Vec3 again = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(pixel));
        EXPECT_NEAR(again.x, pixel.x, 1e-3f);
        EXPECT_NEAR(again.y, pixel.y, 1e-3f);
        EXPECT_NEAR(again.z, pixel.z, 1e-4f);
    }
}

TEST(CameraTest, MainPrefersTheTaggedCameraAndSkipsInactiveOnes) {
    test::TestWorld t;
    EXPECT_EQ(engine::Camera::Main(), nullptr);

    engine::Camera* plain = MakeCamera(t.world, "Plain");
    EXPECT_EQ(engine::Camera::Main(), plain);

    engine::Camera* tagged = MakeCamera(t.world, "Tagged", engine::Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(engine::Camera::Main(), tagged);

    tagged->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(), plain);
    // Enabled again, so that the next check depends on the inactive object alone.
    tagged->SetEnabled(true);
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(engine::Camera::Main(), plain);
    plain->gameObject().SetActive(false);
    // This form takes the world as an argument; with neither camera usable, the answer is null
    // again.
    EXPECT_EQ(engine::Camera::Main(t.world), nullptr);
}

} // namespace
