// Designer data of an animated popup: where its panel slides from and to, and the easing and
// duration of the slide in and out.
#pragma once

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

struct PopupAnimationConfigures {
    engine::Vec2 startPos{0.0f, 1200.0f};
    engine::Vec2 endPos{0.0f, 0.0f};
    engine::Ease animInEase = engine::Ease::OutBack;
    engine::Ease animOutEase = engine::Ease::InBack;
    float animInTime = 0.7f;
    float animOutTime = 0.25f;
};
