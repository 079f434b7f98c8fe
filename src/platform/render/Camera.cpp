/*
 * Picks the camera to draw with and converts points between screen pixels and world units. Both
 * conversions use the same scale, taken from the screen height, and the same eye position, so with
 * one screen size each undoes the other. The overloads without a size use the current Screen.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"

namespace engine {
namespace {

Vec2 ScreenPixels() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

} // namespace

Camera* Camera::Main() {
    World* world = World::Current();
    return world ? Main(*world) : nullptr;
}

Camera* Camera::Main(const World& world) {
    Camera* first = nullptr;
    for (const auto& go : world.objects()) {
        if (go->IsDestroyRequested() || !go->activeInHierarchy())
            continue;
        Camera* camera = go->GetComponent<Camera>();
        if (!camera || !camera->enabled())
            continue;
        // A tagged camera ends the search at once, while an untagged one is only remembered, since
        // a tagged one may still follow.
        if (go->CompareTag(MAIN_CAMERA_TAG))
            return camera;
        if (!first)
            first = camera;
    }
    return first;
}

float Camera::aspect() const {
    return Screen::aspect();
}

float Camera::PixelsPerUnit(float screenHeight) const {
    // A size of 5 on a screen 1280 pixels high gives 1280 / 10 = 128. A size of zero or less gives
    // 1 instead of a division by zero.
    return orthographicSize > 0.0f ? screenHeight / (2.0f * orthographicSize) : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 pixel) const {
    return ScreenToWorldPoint(pixel, ScreenPixels());
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return WorldToScreenPoint(world, ScreenPixels());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 pixel, Vec2 screenSize) const {
    float ppu = PixelsPerUnit(screenSize.y);
    Vec3 eye = transform().position();
    // On a 720 by 1280 screen at 128 pixels per unit, pixel (488, 640) lies one unit right of the
    // eye: (488 - 360) / 128 = 1.
    return {eye.x + (pixel.x - screenSize.x * 0.5f) / ppu,
            eye.y + (pixel.y - screenSize.y * 0.5f) / ppu, eye.z + pixel.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    float ppu = PixelsPerUnit(screenSize.y);
    Vec3 eye = transform().position();
    return {screenSize.x * 0.5f + (world.x - eye.x) * ppu,
            screenSize.y * 0.5f + (world.y - eye.y) * ppu, world.z - eye.z};
}

} // namespace engine
