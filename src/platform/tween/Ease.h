// Easing functions: map normalized time in [0, 1] to an eased progress factor. The Back
// eases overshoot past 0 or 1; the others stay inside the range.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InSine,
    OutSine,
    InOutSine,
};

// The ease a tween uses until told otherwise.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// The eased factor at t; t is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

} // namespace engine
