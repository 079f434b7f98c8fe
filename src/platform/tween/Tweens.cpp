/*
 * Makes tweens for transforms and for other values and hands them to the current world's tween
 * manager. A transform shortcut wraps its property in a getter and a setter that hold the
 * transform by reference, and names the game object as the target whose destruction stops the
 * tween. The calls end in Make, which returns a default handle when there is no current world. The
 * getter is first read when the tween starts playing, so the start value is the one found then.
 */
#include "platform/tween/Tweens.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

namespace engine {
namespace {
template <typename T>
TweenHandle Make(TweenManager* m, const Object& target, TweenGetter<T> getter,
                 TweenSetter<T> setter, T end, float duration) {
    return m ? m->To<T>(target, std::move(getter), std::move(setter), end, duration)
             : TweenHandle{};
}
} // namespace

TweenManager* Tweens::Manager() {
    // Looked up afresh on each call, so a tween joins the world that is current when it is made,
    // and a kill reaches only the tweens of the world current at that moment.
    if (World* w = World::Current())
        return &TweenManager::Of(*w);
    Log::Error("Tweens: no current world");
    return nullptr;
}

namespace {
// One axis of the world position, of the local position, of the anchored position.
TweenHandle MoveAxis(Transform& t, float Vec3::*axis, float value, float duration) {
    return Tweens::To(
        t.gameObject(), [&t, axis] { return t.position().*axis; },
        [&t, axis](float v) {
            // Re-reads the whole position on each step so the other two axes keep what other code
            // gave them. With the position at (1, 5, 0) and v = 2 it writes (2, 5, 0), which lets
            // MoveX and MoveY run together.
            Vec3 p = t.position();
            p.*axis = v;
            t.SetPosition(p);
        },
        value, duration);
}

TweenHandle LocalAxis(Transform& t, float Vec3::*axis, float value, float duration) {
    return Tweens::To(
        t.gameObject(), [&t, axis] { return t.localPosition.*axis; },
        [&t, axis](float v) { t.localPosition.*axis = v; }, value, duration);
}

TweenHandle AnchorAxis(RectTransform& t, float Vec2::*axis, float value, float duration) {
    return Tweens::To(
        t.gameObject(), [&t, axis] { return t.anchoredPosition.*axis; },
        [&t, axis](float v) { t.anchoredPosition.*axis = v; }, value, duration);
}
} // namespace

// Writes all three axes on each step, so when a MoveX runs on the same transform, the setter
// called last decides x.
TweenHandle Tweens::Move(Transform& t, Vec3 world, float duration) {
    return ToVec3(
        t.gameObject(), [&t] { return t.position(); }, [&t](Vec3 p) { t.SetPosition(p); }, world,
        duration);
}

TweenHandle Tweens::MoveX(Transform& t, float x, float duration) {
    return MoveAxis(t, &Vec3::x, x, duration);
}
TweenHandle Tweens::MoveY(Transform& t, float y, float duration) {
    return MoveAxis(t, &Vec3::y, y, duration);
}
TweenHandle Tweens::MoveZ(Transform& t, float z, float duration) {
    return MoveAxis(t, &Vec3::z, z, duration);
}

TweenHandle Tweens::LocalMove(Transform& t, Vec3 local, float duration) {
    return ToVec3(
        t.gameObject(), [&t] { return t.localPosition; }, [&t](Vec3 p) { t.localPosition = p; },
        local, duration);
}

TweenHandle Tweens::LocalMoveX(Transform& t, float x, float duration) {
    return LocalAxis(t, &Vec3::x, x, duration);
}
TweenHandle Tweens::LocalMoveY(Transform& t, float y, float duration) {
    return LocalAxis(t, &Vec3::y, y, duration);
}

TweenHandle Tweens::Scale(Transform& t, Vec3 scale, float duration) {
    return ToVec3(
        t.gameObject(), [&t] { return t.localScale; }, [&t](Vec3 s) { t.localScale = s; }, scale,
        duration);
}

// Each axis runs from its own start to the shared end: from (1, 2, 1) to 3, the midpoint of the
// interpolation is (2, 2.5, 2).
TweenHandle Tweens::Scale(Transform& t, float uniform, float duration) {
    return Scale(t, Vec3{uniform, uniform, uniform}, duration);
}

TweenHandle Tweens::AnchorPos(RectTransform& t, Vec2 position, float duration) {
    return ToVec2(
        t.gameObject(), [&t] { return t.anchoredPosition; },
        [&t](Vec2 p) { t.anchoredPosition = p; }, position, duration);
}

TweenHandle Tweens::AnchorPosX(RectTransform& t, float x, float duration) {
    return AnchorAxis(t, &Vec2::x, x, duration);
}
TweenHandle Tweens::AnchorPosY(RectTransform& t, float y, float duration) {
    return AnchorAxis(t, &Vec2::y, y, duration);
}

TweenHandle Tweens::To(const Object& target, TweenGetter<float> getter, TweenSetter<float> setter,
                       float end, float duration) {
    return Make<float>(Manager(), target, std::move(getter), std::move(setter), end, duration);
}

TweenHandle Tweens::ToVec2(const Object& target, TweenGetter<Vec2> getter, TweenSetter<Vec2> setter,
                           Vec2 end, float duration) {
    return Make<Vec2>(Manager(), target, std::move(getter), std::move(setter), end, duration);
}

TweenHandle Tweens::ToVec3(const Object& target, TweenGetter<Vec3> getter, TweenSetter<Vec3> setter,
                           Vec3 end, float duration) {
    return Make<Vec3>(Manager(), target, std::move(getter), std::move(setter), end, duration);
}

TweenHandle Tweens::ToColor(const Object& target, TweenGetter<Color> getter,
                            TweenSetter<Color> setter, Color end, float duration) {
    return Make<Color>(Manager(), target, std::move(getter), std::move(setter), end, duration);
}

Timeline Tweens::NewTimeline() {
    TweenManager* m = Manager();
    return m ? m->NewTimeline() : Timeline{};
}

void Tweens::Kill(TweenTag tag, bool complete) {
    if (TweenManager* m = Manager())
        m->KillByTag(tag, complete);
}

// The transform shortcuts register the game object as target, so stopping a Move takes the game
// object here, not the transform.
void Tweens::KillTarget(const Object& target) {
    if (TweenManager* m = Manager())
        m->KillTarget(&target);
}

} // namespace engine
