// An orthographic camera: it shows 2 * orthographicSize world units of height centred on
// its object's position, as wide as the screen's shape allows. Screen pixels have their
// origin at the bottom left; z passes through as the distance in front of the camera.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class World;

class Camera : public Behaviour {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    float orthographicSize = 5.0f;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};

    // The first active camera tagged "MainCamera", else the first active camera, in
    // creation order; none if there is no active camera.
    static Camera* Main();
    static Camera* Main(const World& world);

    // Width over height of the screen.
    float aspect() const;
    // Screen pixels per world unit on a screen of the given height.
    float PixelsPerUnit(float screenHeight) const;

    // On the current screen (see Screen).
    Vec3 ScreenToWorldPoint(Vec3 pixel) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // On a drawing surface of the given size in pixels.
    Vec3 ScreenToWorldPoint(Vec3 pixel, Vec2 screenSize) const;
    Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
};

} // namespace engine
