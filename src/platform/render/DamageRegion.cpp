/*
 * Finds the rectangles that differ between two lists of draw calls and keeps them few. FindDamage
 * matches the lists in order and passes the bounds of each unmatched call to DamageRegion::Add,
 * which merges rectangles so that at most MAX_RECTS remain. Merging only grows the covered area,
 * so damage is never lost.
 */
#include "platform/render/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

constexpr size_t LOOKAHEAD = 48;

Rect Join(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Shared edges count as touching, so neighbours that merely abut are merged too.
bool Touch(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}

float Area(const Rect& r) {
    return r.width * r.height;
}

} // namespace

float DamageRegion::area() const {
    float sum = 0.0f;
    for (const Rect& r : rects())
        sum += Area(r);
    return sum;
}

void DamageRegion::Add(const Rect& r) {
    if (r.width <= 0.0f || r.height <= 0.0f)
        return;
    // The array has one slot more than MAX_RECTS, which gives the new rectangle room before any
    // are merged.
    m_Rects[static_cast<size_t>(m_Count++)] = r;
    JoinTouching();
    if (m_Count <= MAX_RECTS)
        return;
    // One too many: join the pair that costs the least added area.
    size_t bestA = 0, bestB = 1;
    float bestCost = std::numeric_limits<float>::max();
    for (size_t a = 0; a < static_cast<size_t>(m_Count); ++a)
        for (size_t b = a + 1; b < static_cast<size_t>(m_Count); ++b) {
            const float cost =
                Area(Join(m_Rects[a], m_Rects[b])) - Area(m_Rects[a]) - Area(m_Rects[b]);
            if (cost < bestCost) {
                bestCost = cost;
                bestA = a;
                bestB = b;
            }
        }
    m_Rects[bestA] = Join(m_Rects[bestA], m_Rects[bestB]);
    // The last rectangle fills the gap. bestB is greater than bestA, so the joined one is not
    // overwritten.
    m_Rects[bestB] = m_Rects[static_cast<size_t>(--m_Count)];
    // The joined rectangle may now reach others.
    JoinTouching();
}

// Rectangles that touch become one, until none do (a join may reach a third).
void DamageRegion::JoinTouching() {
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t a = 0; a < static_cast<size_t>(m_Count) && !joined; ++a)
            for (size_t b = a + 1; b < static_cast<size_t>(m_Count) && !joined; ++b)
                if (Touch(m_Rects[a], m_Rects[b])) {
                    m_Rects[a] = Join(m_Rects[a], m_Rects[b]);
                    m_Rects[b] = m_Rects[static_cast<size_t>(--m_Count)];
                    joined = true;
                }
    }
}

void FindDamage(std::span<const DrawnCall> before, std::span<const DrawnCall> after,
                DamageRegion& out) {
    out.Clear();
    size_t next = 0; // the first call of `before` not yet matched or skipped
    for (const DrawnCall& call : after) {
        const size_t end = std::min(before.size(), next + LOOKAHEAD);
        size_t found = end;
        for (size_t i = next; i < end; ++i)
            if (before[i].hash == call.hash && before[i].bounds == call.bounds) {
                found = i;
                break;
            }
        // next stays put, so later calls can still match the same entries.
        if (found == end) {
            out.Add(call.bounds);
            continue;
        }
        // With before A B C and after A C, C is found at index 2 while next is 1, so B becomes
        // damage.
        for (size_t i = next; i < found; ++i)
            out.Add(before[i].bounds);
        next = found + 1;
    }
    for (size_t i = next; i < before.size(); ++i)
        out.Add(before[i].bounds);
}

} // namespace engine
