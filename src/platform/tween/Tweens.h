// Factory functions for the tweens game code writes, all on the current world's manager.
// A tween on a transform lives as long as the transform's game object; the generic To
// overloads make colour, alpha and fill tweens of any component one-liners.
#pragma once

#include <string_view>

#include "platform/core/Math.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/Tween.h"

namespace engine {

class Object;
class RectTransform;
class Transform;
class TweenManager;

class Tweens {
public:
    // World position.
    static TweenHandle Move(Transform& t, Vec3 world, float duration);
    static TweenHandle MoveX(Transform& t, float x, float duration);
    static TweenHandle MoveY(Transform& t, float y, float duration);
    static TweenHandle MoveZ(Transform& t, float z, float duration);
    static TweenHandle LocalMove(Transform& t, Vec3 local, float duration);
    static TweenHandle LocalMoveX(Transform& t, float x, float duration);
    static TweenHandle LocalMoveY(Transform& t, float y, float duration);
    // Local scale.
    static TweenHandle Scale(Transform& t, Vec3 scale, float duration);
    static TweenHandle Scale(Transform& t, float uniform, float duration);
    // Anchored position of a UI rectangle.
    static TweenHandle AnchorPos(RectTransform& t, Vec2 position, float duration);
    static TweenHandle AnchorPosX(RectTransform& t, float x, float duration);
    static TweenHandle AnchorPosY(RectTransform& t, float y, float duration);

    // Any value of any object; the tween stops silently once `target` is destroyed.
    static TweenHandle To(const Object& target, TweenGetter<float> getter,
                          TweenSetter<float> setter, float end, float duration);
    static TweenHandle ToVec2(const Object& target, TweenGetter<Vec2> getter,
                              TweenSetter<Vec2> setter, Vec2 end, float duration);
    static TweenHandle ToVec3(const Object& target, TweenGetter<Vec3> getter,
                              TweenSetter<Vec3> setter, Vec3 end, float duration);
    static TweenHandle ToColor(const Object& target, TweenGetter<Color> getter,
                               TweenSetter<Color> setter, Color end, float duration);

    static Timeline NewTimeline();
    static void Kill(std::string_view tag, bool complete = false) { Kill(TagOf(tag), complete); }
    static void Kill(TweenTag tag, bool complete = false);
    static void KillTarget(const Object& target);

private:
    // The current world's manager; none (and a logged error) without a current world.
    static TweenManager* Manager();
};

} // namespace engine
