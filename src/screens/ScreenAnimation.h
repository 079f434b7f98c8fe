// The pieces the game's screens animate with: items placed at or slid to one of their two
// stored positions, buttons that pop in with a squash and a stretch, and small setters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/ui/RawImage.h"
#include "platform/render/ui/Text.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/Tweens.h"
#include "remoteconfig/GameAdsRemoteData.h"
#include "screens/GUIMovementItem.h"

namespace ScreenAnimation {

constexpr float SLIDE_SECONDS = 0.5f;
// A pop has three stages of this length, 0.3 s in all, so buttons started POP_GAP apart overlap by
// 0.1 s.
constexpr float POP_SECONDS = 0.1f;
constexpr float POP_GAP = 0.2f;
inline const engine::Vec3 SQUASH{0.8f, 1.2f, 0.0f};
inline const engine::Vec3 STRETCH{1.2f, 0.8f, 0.0f};

// Which coordinates of a slide move.
enum class Axis { Both, X, Y };

// Moves the item at once, without a tween. A null item is skipped.
inline void Place(GUIMovementItem* item, bool original) {
    if (!item)
        return;
    if (original)
        item->ApplyOriginalAnchorFromCurrentAnchor();
    else
        item->ApplyTargetAnchorFromCurrentAnchor();
}

// The end point is read when the slide is added to the timeline, not when it plays, so the item's
// stored positions must be final by then.
inline void Slide(const engine::Timeline& timeline, float at, GUIMovementItem* item,
                  bool toOriginal, engine::Ease ease, Axis axis = Axis::Both) {
    engine::RectTransform* rt = item ? item->rectTrans() : nullptr;
    if (!rt)
        return;
    const engine::Vec2 to =
        toOriginal ? item->originalAnchorPosition() : item->targetAnchorPosition();
    // A slide on one axis leaves the other coordinate alone, free for a different tween or a value
    // set by hand.
    engine::TweenHandle tween =
        axis == Axis::X   ? engine::Tweens::AnchorPosX(*rt, to.x, SLIDE_SECONDS)
        : axis == Axis::Y ? engine::Tweens::AnchorPosY(*rt, to.y, SLIDE_SECONDS)
                          : engine::Tweens::AnchorPos(*rt, to, SLIDE_SECONDS);
    timeline.Insert(at, tween.SetEase(ease));
}

// `button` must not be null, since it is used unchecked. With `at` 1.0 the squash starts at 1.0 s,
// the stretch at 1.1 s and the move to `end` at 1.2 s, finishing at 1.3 s.
inline void Pop(const engine::Timeline& timeline, float at, engine::GameObject* button,
                engine::Vec3 end) {
    engine::Transform& t = button->transform();
    timeline.Insert(at, engine::Tweens::Scale(t, SQUASH, POP_SECONDS));
    timeline.Insert(at + POP_SECONDS, engine::Tweens::Scale(t, STRETCH, POP_SECONDS));
    timeline.Insert(at + 2 * POP_SECONDS, engine::Tweens::Scale(t, end, POP_SECONDS));
}

// Takes effect at once, so it can set the scale from which a later Pop starts. Empty references
// are skipped.
inline void SetScale(const std::vector<engine::Ref<engine::GameObject>>& buttons,
                     engine::Vec3 scale) {
    for (const auto& button : buttons)
        if (engine::GameObject* go = button.Get())
            go->transform().localScale = scale;
}

inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* go = object.Get())
        go->SetActive(active);
}

// The image is handed the tile's plain texture pointer, not a share in its ownership. The picture
// and the name are set independently, so either reference may be empty.
inline void SetTile(const Orvo::GameAdsRemoteData& tile,
                    const engine::Ref<engine::ui::RawImage>& image,
                    const engine::Ref<engine::ui::Text>& name) {
    if (engine::ui::RawImage* raw = image.Get())
        raw->texture = tile.texture.get();
    if (engine::ui::Text* text = name.Get())
        text->text = tile.name;
}

inline void SetNumber(const engine::Ref<engine::ui::Text>& label, int64_t value) {
    if (engine::ui::Text* text = label.Get())
        text->text = std::to_string(value);
}

} // namespace ScreenAnimation
