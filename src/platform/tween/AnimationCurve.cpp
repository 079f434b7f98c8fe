/*
 * Keeps keyframes sorted by time and blends between the two around a given moment. The
 * constructors sort, AddKey inserts in place, and Evaluate's binary search relies on that order.
 * Two inner keys may share a time, which makes the value jump there.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
    // Stable, so keys sharing a time keep the order given, as they do in AddKey.
    std::stable_sort(m_Keys.begin(), m_Keys.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

void AnimationCurve::AddKey(Keyframe key) {
    m_Keys.insert(std::upper_bound(m_Keys.begin(), m_Keys.end(), key, EarlierKey), key);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_Keys.empty())
        return 0.0f;
    if (time <= m_Keys.front().time)
        return m_Keys.front().value;
    if (time >= m_Keys.back().time)
        return m_Keys.back().value;

    // The first key after `time`; it has a predecessor because of the checks above.
    auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), Keyframe{time, 0, 0, 0}, EarlierKey);
    // Here k0.time <= time < k1.time, so the span is above zero even among keys sharing a time.
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    const float span = k1.time - k0.time;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value;

    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the span factor below.
    // EaseInOut(0, 0, 1, 1) at 0.25 gives h01 = 0.15625, which is the result.
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

} // namespace engine
