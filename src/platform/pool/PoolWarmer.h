// Fills object pools ahead of need, a few instances a frame, so that play reaches its
// busiest moments without building objects and start-up does not pay for them all at once.
// Put it on a scene object, add the pools to keep ready, and it removes itself when done.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace engine {

struct Prefab;

class PoolWarmer : public Behaviour {
public:
    int perFrame = 8; // instances built each frame

    // Keeps `count` idle instances of `prefab` ready (counting those already built).
    void Add(const Prefab& prefab, int count);
    bool done() const { return m_Next >= m_Wanted.size(); }

    void Update() override;

private:
    struct Wanted {
        const Prefab* prefab;
        int count;
    };
    std::vector<Wanted> m_Wanted;
    size_t m_Next = 0;
};

} // namespace engine
