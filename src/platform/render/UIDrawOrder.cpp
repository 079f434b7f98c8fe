/*
 * Collects the enabled canvases on active objects that have no canvas above them, inserting each
 * at its sorted place as it is found, so the filled part of the array stays in drawing order.
 */
#include "platform/render/UIDrawOrder.h"

#include "platform/core/Log.h"

namespace engine {
namespace {

// A disabled canvas above counts too, so canvases under it do not become roots.
bool HasCanvasAbove(const GameObject& go) {
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>())
            return true;
    return false;
}

} // namespace

int UIDrawOrder::SortedRootCanvases(const World& world, std::array<Canvas*, MAX_CANVASES>& out) {
    int count = 0;
    for (const auto& go : world.objects()) {
        if (go->IsDestroyRequested() || !go->activeInHierarchy())
            continue;
        Canvas* canvas = go->GetComponent<Canvas>();
        if (!canvas || !canvas->enabled() || HasCanvasAbove(*go))
            continue;
        if (count == MAX_CANVASES) {
            static bool warned = false;
            if (!warned)
                Log::Warning("UI: too many canvases, the extra ones are not drawn or hit");
            warned = true;
            break;
        }
        // Insertion keeps creation order among canvases of equal sortingOrder.
        int i = count++;
        // Only strictly greater orders move up: with 0, 5, 5 held, a new 0 passes both fives and
        // stops after the first 0.
        while (i > 0 && out[static_cast<size_t>(i - 1)]->sortingOrder > canvas->sortingOrder) {
            out[static_cast<size_t>(i)] = out[static_cast<size_t>(i - 1)];
            --i;
        }
        out[static_cast<size_t>(i)] = canvas;
    }
    return count;
}

} // namespace engine
