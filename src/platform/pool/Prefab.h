// A template for game objects: designer data that knows how to build one instance.
// Scenes and pools build instances from it; code never assembles them by hand.
#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;
class World;

struct Prefab {
    std::string name;
    // Builds one instance under `parent` (may be none). Its behaviours wake as it is built.
    std::function<GameObject*(World&, Transform* parent)> build;

    GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
};

} // namespace engine
