// A designer-authored curve: keyframes with tangents, evaluated by cubic Hermite
// interpolation between neighbouring keys and held flat before the first and after the last.
#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at this key
    float outTangent = 0.0f; // slope leaving this key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A smooth step from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // An empty curve evaluates to 0. A non-finite tangent makes its segment a step that
    // holds the earlier key's value.
    float Evaluate(float time) const;
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return m_Keys; }

private:
    std::vector<Keyframe> m_Keys; // sorted by time
};

} // namespace engine
