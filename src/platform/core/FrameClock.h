// The clocks of the frame loop: game time (scaled), real time, frame numbers.
#pragma once

#include <cstdint>

namespace engine {

struct FrameClock {
    uint64_t frame = 0;             // number of the frame being run, from 0
    uint64_t framesCompleted = 0;   // frames fully run so far
    double deltaTime = 0.0;         // scaled seconds since the previous frame
    double unscaledDeltaTime = 0.0; // real seconds since the previous frame
    double gameTime = 0.0;          // scaled seconds since start; never reset
    double realTime = 0.0;          // real seconds since start
    double sceneLoadGameTime = 0.0; // gameTime when the active scene was loaded
    float timeScale = 1.0f;
    int targetFrameRate = 60;
    double maximumDeltaTime = 1.0 / 3.0; // a long stall counts as at most this much game time
};

} // namespace engine
