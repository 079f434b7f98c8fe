/*
 * Both queries climb from the object itself to the root and count only enabled groups. One
 * multiplies alphas, so 0.5 inside 0.5 gives 0.25; the other stops at the first group that refuses
 * input.
 */
#include "platform/render/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace engine {

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
    float alpha = 1.0f;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled())
            alpha *= g->alpha;
    return alpha;
}

bool CanvasGroup::AllowsPointer(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled())
            if (!g->blocksRaycasts || !g->interactable)
                return false;
    return true;
}

} // namespace engine
