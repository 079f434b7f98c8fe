// What changed between two pictures, as a few rectangles. A picture is the list of its draw
// calls, each with a hash of everything it draws and the rectangle it can touch. Calls that
// appear in both lists in the same order draw the same pixels in both pictures; every other
// call's rectangle is damage. Outside the damage, each pixel is covered by the same calls in
// the same order in both pictures, so redrawing the damage alone over the old picture gives
// exactly the new one.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/core/Math.h"

namespace engine {

struct DrawnCall {
    uint64_t hash = 0;
    Rect bounds; // what the call may touch, in the picture's coordinates
};

class DamageRegion {
public:
    static constexpr int MAX_RECTS = 4;

    void Clear() { m_Count = 0; }
    std::span<const Rect> rects() const { return {m_Rects.data(), static_cast<size_t>(m_Count)}; }
    float area() const;

    // Adds a rectangle, joining it with those it touches; past MAX_RECTS the two whose join
    // grows the least become one.
    void Add(const Rect& r);

private:
    void JoinTouching();

    std::array<Rect, MAX_RECTS + 1> m_Rects{};
    int m_Count = 0;
};

// The damage from `before` to `after`. Calls are matched in order: each call of `after` is
// looked for among the next LOOKAHEAD unmatched calls of `before`; the calls skipped there
// and the calls not found are damage. Any order-keeping match is correct; this one finds the
// few calls that moved, appeared or went away in an otherwise unchanged list.
void FindDamage(std::span<const DrawnCall> before, std::span<const DrawnCall> after,
                DamageRegion& out);

} // namespace engine
