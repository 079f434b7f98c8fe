/*
 * Keeps one entry per prefab, keyed by the prefab's address, so a Prefab must stay at that address
 * while its pool is in use. Spawn goes through Take, which prefers an idle instance and builds one
 * otherwise; Despawn puts the instance back on the same entry by reading its PooledObject mark.
 * Idle instances are inactive children of the pool's own object.
 */
#include "platform/pool/ObjectPool.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/pool/Prefab.h"

namespace engine {

GameObject* Prefab::Instantiate(World& world, Transform* parent) const {
    return build ? build(world, parent) : nullptr;
}

ObjectPool& ObjectPool::Instance() {
    // The pool of the current world is remembered, so spawning does not search the scene.
    static World* s_World = nullptr;
    static Ref<ObjectPool> s_Pool;
    World& world = *World::Current();
    if (s_World == &world && s_Pool)
        return *s_Pool;
    ObjectPool* pool = nullptr;
    if (GameObject* go = world.Find("[Object Pool]"))
        pool = go->GetComponent<ObjectPool>();
    if (!pool)
        pool = world.CreateGameObject("[Object Pool]")->AddComponent<ObjectPool>();
    s_World = &world;
    s_Pool = pool;
    return *pool;
}

GameObject* ObjectPool::Take(const Prefab& prefab) {
    // References to unordered_map values survive a rehash, so this one stays good even if the
    // build below adds an entry for another prefab.
    Entry& entry = m_Entries[&prefab];
    while (!entry.idle.empty()) {
        GameObject* go = entry.idle.back().Get();
        entry.idle.pop_back();
        // An instance destroyed while idle is still listed, so such leftovers are dropped here
        // until a usable one turns up.
        if (go && !go->IsDestroyRequested())
            return go;
    }
    GameObject* go = prefab.Instantiate(world(), &transform());
    if (!go)
        return nullptr;
    auto* mark = go->GetComponent<PooledObject>();
    if (!mark)
        mark = go->AddComponent<PooledObject>();
    mark->prefab = &prefab;
    ++entry.created;
    return go;
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Vec3 position, Transform* parent) {
    ObjectPool& pool = Instance();
    GameObject* go = pool.Take(prefab);
    if (!go)
        return nullptr;
    // Parent first, then position, then activation: a reused instance is already in place when it
    // becomes active.
    go->transform().SetParent(parent ? parent : nullptr);
    go->transform().SetPosition(position);
    go->GetComponent<PooledObject>()->spawned = true;
    go->SetActive(true);
    return go;
}

void ObjectPool::Despawn(GameObject* instance) {
    if (!instance || instance->IsDestroyRequested())
        return;
    auto* mark = instance->GetComponent<PooledObject>();
    if (!mark || !mark->prefab) {
        instance->world().Destroy(instance);
        return;
    }
    // A second Despawn of the same instance stops here; otherwise it would be listed idle twice
    // and handed to two callers.
    if (!mark->spawned)
        return;
    mark->spawned = false;
    ObjectPool& pool = Instance();
    instance->SetActive(false);
    instance->transform().SetParent(&pool.transform());
    pool.m_Entries[mark->prefab].idle.emplace_back(instance);
}

void ObjectPool::Prewarm(const Prefab& prefab, int count) {
    ObjectPool& pool = Instance();
    Entry& entry = pool.m_Entries[&prefab];
    // The count is a target for idle instances, not a number to build: with 3 idle and a count of
    // 5, two are built.
    while (static_cast<int>(entry.idle.size()) < count) {
        GameObject* go = prefab.Instantiate(pool.world(), &pool.transform());
        if (!go)
            return;
        auto* mark = go->GetComponent<PooledObject>();
        if (!mark)
            mark = go->AddComponent<PooledObject>();
        mark->prefab = &prefab;
        ++entry.created;
        go->SetActive(false);
        entry.idle.emplace_back(go);
    }
}

size_t ObjectPool::IdleCount(const Prefab& prefab) const {
    auto it = m_Entries.find(&prefab);
    return it == m_Entries.end() ? 0 : it->second.idle.size();
}

// Counts instances ever built, whether idle, spawned or since destroyed; it never goes down.
size_t ObjectPool::CreatedCount(const Prefab& prefab) const {
    auto it = m_Entries.find(&prefab);
    return it == m_Entries.end() ? 0 : it->second.created;
}

} // namespace engine
