/*
 * Works through the wanted list in order, spending a per-frame budget through ObjectPool::Prewarm;
 * Add must come before the first Update, because an empty list counts as done.
 */
#include "platform/pool/PoolWarmer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"

namespace engine {

void PoolWarmer::Add(const Prefab& prefab, int count) {
    m_Wanted.push_back({&prefab, count});
}

void PoolWarmer::Update() {
    int budget = std::max(1, perFrame);
    ObjectPool& pool = ObjectPool::Instance();
    while (budget > 0 && !done()) {
        const Wanted& w = m_Wanted[m_Next];
        const int have = static_cast<int>(pool.CreatedCount(*w.prefab));
        // With 8 a frame and 20 wanted, three frames build 8, 8 and 4.
        const int build = std::min(budget, w.count - have);
        if (build <= 0) {
            ++m_Next;
            continue;
        }
        // Prewarm takes a target for idle instances, so the current idle count is added to get
        // exactly this many new ones.
        ObjectPool::Prewarm(*w.prefab, static_cast<int>(pool.IdleCount(*w.prefab)) + build);
        if (static_cast<int>(pool.CreatedCount(*w.prefab)) == have) {
            ++m_Next; // the prefab built nothing: give up on it rather than spin
            continue;
        }
        budget -= build;
    }
    if (done())
        world().Destroy(this);
}

} // namespace engine
