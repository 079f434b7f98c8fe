// The order UI graphics are drawn in, for the draw pass and for pointer hit tests: root
// canvases by sortingOrder (creation order on ties), then each canvas's hierarchy depth
// first, a parent before its children and children in sibling order. A canvas inside
// another canvas is drawn as part of it. Inactive objects, disabled graphics and disabled
// canvases are skipped.
#pragma once

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Canvas.h"
#include "platform/render/Graphic.h"

namespace engine {

class UIDrawOrder {
public:
    static constexpr int MAX_CANVASES = 32;

    // Calls visit(Graphic&, const Canvas&) for each drawn graphic, first drawn first. The
    // visitor must not change the hierarchy.
    template <typename Visitor> static void ForEachGraphic(const World& world, Visitor&& visit) {
        std::array<Canvas*, MAX_CANVASES> canvases{};
        int count = SortedRootCanvases(world, canvases);
        for (int i = 0; i < count; ++i) {
            const Canvas& canvas = *canvases[static_cast<size_t>(i)];
            Walk(canvas.transform(), canvas, visit);
        }
    }

    // Fills `out` with the active root canvases in drawing order; returns how many.
    static int SortedRootCanvases(const World& world, std::array<Canvas*, MAX_CANVASES>& out);

private:
    template <typename Visitor>
    static void Walk(const Transform& t, const Canvas& canvas, Visitor& visit) {
        const GameObject& go = t.gameObject();
        if (!go.activeInHierarchy() || go.IsDestroyRequested())
            return;
        for (const auto& c : go.components())
            if (auto* g = dynamic_cast<Graphic*>(c.get());
                g && g->enabled() && !g->IsDestroyRequested())
                visit(*g, canvas);
        for (const Transform* child : t.children())
            Walk(*child, canvas, visit);
    }
};

} // namespace engine
