// Fades a UI subtree and controls whether pointer input reaches it. Groups nest: alphas
// multiply, and any group on the way up that blocks input, or is not interactable, stops it.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the alphas of every group from `go` up to the root.
    static float EffectiveAlpha(const GameObject& go);
    // Whether pointer input may reach `go` through every group above it.
    static bool AllowsPointer(const GameObject& go);
};

} // namespace engine
