// Reuses instances of prefabs: Spawn takes an idle instance (or builds one) and places it,
// Despawn deactivates it and keeps it for the next Spawn. One pool per world; it lives on a
// hidden scene object, so a scene change drops every pooled instance with the scene.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

struct Prefab;
class Transform;

// Marks an instance with the prefab it came from.
class PooledObject : public Component {
public:
    const Prefab* prefab = nullptr;
    bool spawned = false;
};

class ObjectPool : public Component {
public:
    // The current world's pool, created on first use.
    static ObjectPool& Instance();

    // An instance of `prefab`, active, under `parent`, at world `position`.
    static GameObject* Spawn(const Prefab& prefab, Vec3 position, Transform* parent);
    // Returns an instance to the pool; an object that did not come from a pool is destroyed.
    static void Despawn(GameObject* instance);
    // Builds idle instances ahead of time so that play does not build them.
    static void Prewarm(const Prefab& prefab, int count);

    size_t IdleCount(const Prefab& prefab) const;
    size_t CreatedCount(const Prefab& prefab) const;

private:
    GameObject* Take(const Prefab& prefab);
    struct Entry {
        std::vector<Ref<GameObject>> idle;
        size_t created = 0;
    };
    std::unordered_map<const Prefab*, Entry> m_Entries;
};

} // namespace engine
