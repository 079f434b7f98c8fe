/*
 * Computes eased factors from closed formulas and keeps no state. The out forms work on u = 1 - t,
 * which mirrors the matching in forms, and the in-out forms join two halves at t = 0.5. Apart from
 * rounding, each ease gives 0 at t = 0 and 1 at t = 1.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float BACK_OVERSHOOT = 1.70158f;
// InOutBack halves its result, so it needs the larger constant to dip about 0.1 below 0, as InBack
// does.
constexpr float BACK_OVERSHOOT_IN_OUT = BACK_OVERSHOOT * 1.525f;
constexpr float HALF_PI = std::numbers::pi_v<float> * 0.5f;
} // namespace

float Evaluate(Ease ease, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float u = 1.0f - t;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - u * u;
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - u * u * u;
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::InBack:
        return (BACK_OVERSHOOT + 1.0f) * t * t * t - BACK_OVERSHOOT * t * t;
    case Ease::OutBack:
        return 1.0f - (BACK_OVERSHOOT + 1.0f) * u * u * u + BACK_OVERSHOOT * u * u;
    case Ease::InOutBack: {
        constexpr float c = BACK_OVERSHOOT_IN_OUT;
        // Each half is stretched to a full run: t = 0.25 gives s = 0.5, and t = 0.75 gives s =
        // -0.5.
        if (t < 0.5f) {
            const float s = 2.0f * t;
            return s * s * ((c + 1.0f) * s - c) * 0.5f;
        }
        const float s = 2.0f * t - 2.0f;
        return (s * s * ((c + 1.0f) * s + c) + 2.0f) * 0.5f;
    }
    case Ease::InSine:
        return 1.0f - std::cos(t * HALF_PI);
    case Ease::OutSine:
        return std::sin(t * HALF_PI);
    case Ease::InOutSine:
        return 0.5f - 0.5f * std::cos(t * 2.0f * HALF_PI);
    }
    // Reached only by a value that is no listed Ease.
    return t;
}

} // namespace engine
