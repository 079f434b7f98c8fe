#include "tutorial/TutorialSpotlight.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Canvas.h"

namespace Orvo {

// The pieces' count and the two-way ordering of holes in a band are made for two holes.
static_assert(TutorialSpotlight::MAX_HOLES == 2);

int TutorialSpotlight::CoverOutside(const engine::Rect* holes, int holeCount,
                                    std::array<engine::Rect, MAX_PIECES>& out) {
    std::array<engine::Rect, MAX_HOLES> used{};
    int count = 0;
    for (int i = 0; i < holeCount && count < MAX_HOLES; ++i)
        if (holes[i].width > 0.0f && holes[i].height > 0.0f)
            used[static_cast<size_t>(count++)] = holes[i];

    // Band edges: every hole's bottom and top, between the far edges below and above.
    std::array<float, 2 * MAX_HOLES + 2> edges{};
    int edgeCount = 0;
    edges[static_cast<size_t>(edgeCount++)] = -REACH;
    for (int i = 0; i < count; ++i) {
        const engine::Rect& h = used[static_cast<size_t>(i)];
        edges[static_cast<size_t>(edgeCount++)] = std::clamp(h.y, -REACH, REACH);
        edges[static_cast<size_t>(edgeCount++)] = std::clamp(h.y + h.height, -REACH, REACH);
    }
    edges[static_cast<size_t>(edgeCount++)] = REACH;
    // Insertion sorts: a handful of values, and no library sort over a tiny fixed array.
    for (int i = 1; i < edgeCount; ++i)
        for (int j = i; j > 0 && edges[static_cast<size_t>(j)] < edges[static_cast<size_t>(j - 1)];
             --j)
            std::swap(edges[static_cast<size_t>(j)], edges[static_cast<size_t>(j - 1)]);

    int pieces = 0;
    for (int b = 0; b + 1 < edgeCount; ++b) {
        const float low = edges[static_cast<size_t>(b)];
        const float high = edges[static_cast<size_t>(b + 1)];
        if (high <= low)
            continue;
        // The holes spanning this band, left to right; bands never cut a hole in part.
        std::array<engine::Rect, MAX_HOLES> across{};
        int acrossCount = 0;
        for (int i = 0; i < count; ++i) {
            const engine::Rect& h = used[static_cast<size_t>(i)];
            if (h.y <= low && h.y + h.height >= high)
                across[static_cast<size_t>(acrossCount++)] = h;
        }
        if (acrossCount == 2 && across[1].x < across[0].x)
            std::swap(across[0], across[1]);
        float x = -REACH;
        for (int i = 0; i < acrossCount; ++i) {
            const engine::Rect& h = across[static_cast<size_t>(i)];
            if (h.x > x && pieces < MAX_PIECES)
                out[static_cast<size_t>(pieces++)] = {x, low, h.x - x, high - low};
            x = std::max(x, h.x + h.width);
        }
        if (x < REACH && pieces < MAX_PIECES)
            out[static_cast<size_t>(pieces++)] = {x, low, REACH - x, high - low};
    }
    return pieces;
}

void TutorialSpotlight::Refresh() const {
    // Edges on whole screen pixels, so that neighbouring pieces neither overlap (a darker
    // seam) nor leave a gap. A hole shrinks to the pixels inside it; its frame covers that.
    float scale = 1.0f;
    for (const engine::Transform* t = &transform(); t; t = t->parent())
        if (const auto* canvas = t->gameObject().GetComponent<engine::Canvas>()) {
            scale = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
            break;
        }
    std::array<engine::Rect, MAX_HOLES> holes{};
    int holeCount = 0;
    for (const auto& hole : m_Holes) {
        engine::GameObject* go = hole.Get();
        engine::RectTransform* rt = go && go->activeInHierarchy() ? go->rectTransform() : nullptr;
        if (!rt)
            continue;
        const engine::Rect r = rt->CanvasRect();
        const float left = std::ceil(r.x * scale) / scale;
        const float bottom = std::ceil(r.y * scale) / scale;
        const float right = std::floor((r.x + r.width) * scale) / scale;
        const float top = std::floor((r.y + r.height) * scale) / scale;
        holes[static_cast<size_t>(holeCount++)] = {left, bottom, right - left, top - bottom};
    }
    std::array<engine::Rect, MAX_PIECES> cover{};
    const int count = CoverOutside(holes.data(), holeCount, cover);
    for (int i = 0; i < MAX_PIECES; ++i) {
        engine::GameObject* go = m_Pieces[static_cast<size_t>(i)].Get();
        engine::RectTransform* rt = go ? go->rectTransform() : nullptr;
        if (!rt)
            continue;
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 0.0f};
        if (i < count) {
            const engine::Rect& r = cover[static_cast<size_t>(i)];
            rt->sizeDelta = r.Size();
            rt->SetPosition({r.x, r.y, 0.0f});
        } else {
            rt->sizeDelta = {0.0f, 0.0f};
        }
    }
}

} // namespace Orvo
