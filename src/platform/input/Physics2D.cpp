/*
 * Finds the collider under a world point by testing colliders one by one, with no spatial index,
 * so the cost of a query grows with the scene.
 */
#include "platform/input/Physics2D.h"

#include "platform/core/World.h"
#include "platform/input/BoxCollider2D.h"

namespace engine {

BoxCollider2D* Physics2D::OverlapPoint(Vec2 worldPoint) {
    World* world = World::Current();
    if (!world)
        return nullptr;
    const auto& objects = world->objects();
    // Both loops run backwards, so the first hit is already the winner and nothing has to be
    // compared.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const GameObject& go = **it;
        if (go.IsDestroyRequested() || !go.activeInHierarchy())
            continue;
        const auto& components = go.components();
        for (auto c = components.rbegin(); c != components.rend(); ++c) {
            auto* box = dynamic_cast<BoxCollider2D*>(c->get());
            if (box && box->enabled() && !box->IsDestroyRequested() &&
                box->OverlapPoint(worldPoint))
                return box;
        }
    }
    return nullptr;
}

} // namespace engine
