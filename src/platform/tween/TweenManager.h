// Placeholder until the tween library lands: the frame loop's view of the tween manager.
#pragma once

namespace engine {

class TweenManager {
public:
    void Update(float, float) {}
    void Clear() {}
};

} // namespace engine
