/*
 * Chooses where the focus goes next from rectangles and index lists alone; no state is kept
 * between calls.
 */
#include "platform/input/FocusNavigation.h"

#include <cmath>
#include <limits>

namespace engine::FocusNavigation {

int Nearest(const Rect& from, Vec2 direction, std::span<const Rect> rects, int skip) {
    const Vec2 origin = from.Center();
    // Ahead means a quarter of the focus's own size that way at least: a button a little
    // higher on the same row is beside it, not above it.
    const float reach =
        std::fmax(1.0f, 0.25f * std::fabs(direction.x * from.width + direction.y * from.height));
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (static_cast<int>(i) == skip)
            continue;
        const Vec2 v = rects[i].Center() - origin;
        const float ahead = v.x * direction.x + v.y * direction.y;
        if (ahead < reach)
            continue;
        const float aside = std::fabs(v.x * direction.y - v.y * direction.x);
        // The lowest score wins: 60 ahead and 10 aside gives 80, which beats 90 straight ahead. On
        // a tie the lower index stays.
        const float score = ahead + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool ReadsBefore(const Rect& a, const Rect& b) {
    const float dy = a.Center().y - b.Center().y;
    const float row = 0.5f * std::fmin(a.height, b.height);
    // With heights 40 and 60 the limit is 20, so centres 15 apart vertically share a row and x
    // decides.
    if (std::fabs(dy) >= row)
        return dy > 0.0f;
    return a.Center().x < b.Center().x;
}

int Step(std::span<const int> order, int index, int delta) {
    const int count = static_cast<int>(order.size());
    if (count == 0)
        return -1;
    // A remainder can be negative in C++, so count is added back: from place 0 of 4 with delta -1,
    // the -1 becomes 3.
    for (int i = 0; i < count; ++i)
        if (order[static_cast<size_t>(i)] == index)
            return order[static_cast<size_t>(((i + delta) % count + count) % count)];
    return delta >= 0 ? order.front() : order.back();
}

} // namespace engine::FocusNavigation
