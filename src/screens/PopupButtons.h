// How the rating and quit popups pop their buttons: in, one after another, with a tall then
// a wide squash before settling at their resting size; and away again, last button first.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/Tweens.h"

namespace PopupButtons {

constexpr float STEP_SECONDS = 0.1f;
constexpr float STAGGER_SECONDS = 0.2f;
inline const engine::Vec3 TALL{0.6f, 1.2f, 0.0f};
inline const engine::Vec3 WIDE{1.0f, 0.8f, 0.0f};

// One button's squash, tall and wide, ending at `end`, starting `at` seconds in.
inline void Pop(const engine::Timeline& timeline, float at, engine::Transform& t,
                engine::Vec3 end) {
    timeline.Insert(at, engine::Tweens::Scale(t, TALL, STEP_SECONDS));
    timeline.Insert(at + STEP_SECONDS, engine::Tweens::Scale(t, WIDE, STEP_SECONDS));
    timeline.Insert(at + 2 * STEP_SECONDS, engine::Tweens::Scale(t, end, STEP_SECONDS));
}

// The buttons pop in from `start` seconds, first to last, to `restingScale`.
inline void PopIn(const engine::Timeline& timeline, float start,
                  const std::vector<engine::Ref<engine::GameObject>>& buttons, float restingScale) {
    const engine::Vec3 rest{restingScale, restingScale, restingScale};
    for (size_t i = 0; i < buttons.size(); ++i)
        if (engine::GameObject* b = buttons[i].Get())
            Pop(timeline, start + STAGGER_SECONDS * static_cast<float>(i), b->transform(), rest);
}

// The buttons, set to `restingScale`, pop away to nothing, last to first.
inline void PopAway(const engine::Timeline& timeline,
                    const std::vector<engine::Ref<engine::GameObject>>& buttons,
                    float restingScale) {
    for (const auto& button : buttons)
        if (engine::GameObject* b = button.Get())
            b->transform().localScale = {restingScale, restingScale, restingScale};
    const size_t count = buttons.size();
    for (size_t k = 0; k < count; ++k)
        if (engine::GameObject* b = buttons[count - 1 - k].Get())
            Pop(timeline, STAGGER_SECONDS * static_cast<float>(k), b->transform(), engine::Vec3{});
}

} // namespace PopupButtons
