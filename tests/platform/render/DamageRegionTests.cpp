// Damage between two pictures given as call lists: wherever the calls covering a point differ
// between the pictures, that point lies in the damage, so redrawing the damage over the old
// picture gives the new one. Checked on a grid of points for a table of edits and for random
// edits of a long list.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/render/DamageRegion.h"

namespace {

using engine::DamageRegion;
using engine::DrawnCall;
using engine::Rect;
using engine::Vec2;

using Calls = std::vector<DrawnCall>;

constexpr float SIZE = 100.0f;

bool Inside(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// The hashes of the calls that draw over `p`, in drawing order.
std::vector<uint64_t> CoveringAt(const Calls& calls, Vec2 p) {
    std::vector<uint64_t> out;
    for (const DrawnCall& c : calls)
        if (Inside(c.bounds, p))
            out.push_back(c.hash);
    return out;
}

// Points (every `step` pixels) whose picture changed but that no damage rectangle covers.
int UncoveredChanges(const Calls& before, const Calls& after, const DamageRegion& damage,
                     float step = 1.0f) {
    int missed = 0;
    for (float y = 0.5f; y < SIZE; y += step)
        for (float x = 0.5f; x < SIZE; x += step) {
            const Vec2 p{x, y};
            if (CoveringAt(before, p) == CoveringAt(after, p))
                continue;
            bool covered = false;
            for (const Rect& r : damage.rects())
                covered = covered || Inside(r, p);
            missed += covered ? 0 : 1;
        }
    return missed;
}

const DrawnCall BACKGROUND{1, {0, 0, SIZE, SIZE}};
const DrawnCall A{2, {10, 10, 10, 10}};
const DrawnCall B{3, {15, 15, 10, 10}};
const DrawnCall C{4, {60, 60, 10, 10}};

TEST(DamageRegionTest, EditsOfAPictureAreCoveredByTheirDamageAndNothingElseIs) {
    struct Case {
        const char* name;
        Calls before, after;
        float area; // the damage's expected area
    };
    const DrawnCall movedC{4, {70, 70, 10, 10}};
    const DrawnCall recolouredA{9, A.bounds};
    const std::vector<Case> cases = {
        {"unchanged", {BACKGROUND, A, B, C}, {BACKGROUND, A, B, C}, 0},
        {"one call redrawn in place", {BACKGROUND, A, B, C}, {BACKGROUND, recolouredA, B, C}, 100},
        {"one call moved to touch its old place",
         {BACKGROUND, A, B, C},
         {BACKGROUND, A, B, movedC},
         400},
        {"a call added", {BACKGROUND, A, B}, {BACKGROUND, A, B, C}, 100},
        {"a call gone", {BACKGROUND, A, B, C}, {BACKGROUND, A, C}, 100},
        // Only where they overlap does the order show; the skipped call's rectangle holds that.
        {"two overlapping calls swapped", {BACKGROUND, A, B, C}, {BACKGROUND, B, A, C}, 100},
        {"a new background", {BACKGROUND, A}, {{7, BACKGROUND.bounds}, A}, SIZE * SIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRegion damage;
        engine::FindDamage(c.before, c.after, damage);
        EXPECT_EQ(UncoveredChanges(c.before, c.after, damage), 0);
        EXPECT_FLOAT_EQ(damage.area(), c.area);
    }
}

// A long list of calls, then random edits: the damage always covers every change, however
// many rectangles it has to fold into its few.
TEST(DamageRegionTest, RandomEditsOfALongListAreAlwaysCovered) {
    std::mt19937 random(11);
    auto coord = [&](float span) {
        return std::uniform_real_distribution<float>(0.0f, SIZE - span)(random);
    };
    auto call = [&](uint64_t hash) {
        const float w = 2.0f + coord(80.0f) / 4.0f, h = 2.0f + coord(80.0f) / 4.0f;
        return DrawnCall{hash, {coord(w), coord(h), w, h}};
    };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        Calls before{BACKGROUND};
        for (uint64_t i = 0; i < 150; ++i)
            before.push_back(call(100 + i));
        Calls after = before;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            const size_t at = 1 + random() % (after.size() - 1);
            switch (random() % 4) {
            case 0:
                after[at] = call(5000 + random() % 1000);
                break; // redrawn
            case 1:
                after.insert(after.begin() + static_cast<long>(at), call(7000));
                break;
            case 2:
                after.erase(after.begin() + static_cast<long>(at));
                break; // gone
            default:
                std::swap(after[at], after[1 + random() % (after.size() - 1)]);
            }
        }
        DamageRegion damage;
        engine::FindDamage(before, after, damage);
        EXPECT_LE(damage.rects().size(), static_cast<size_t>(DamageRegion::MAX_RECTS));
        EXPECT_EQ(UncoveredChanges(before, after, damage, 2.0f), 0);
    }
}

TEST(DamageRegionTest, TouchingRectanglesJoinAndAFifthFoldsIntoTheCheapestPair) {
    DamageRegion damage;
    damage.Add({0, 0, 10, 10});
    damage.Add({10, 0, 10, 10}); // shares an edge: one rectangle
    ASSERT_EQ(damage.rects().size(), 1u);
    EXPECT_EQ(damage.rects()[0], (Rect{0, 0, 20, 10}));

    damage.Add({50, 0, 5, 5});
    damage.Add({0, 50, 5, 5});
    damage.Add({90, 90, 5, 5});
    damage.Add({90, 80, 5, 5}); // five apart: the two nearest become one
    ASSERT_EQ(damage.rects().size(), 4u);
    EXPECT_FLOAT_EQ(damage.area(), 200 + 25 + 25 + 75);

    damage.Add({-1, -1, 0, 5}); // empty rectangles add nothing
    EXPECT_EQ(damage.rects().size(), 4u);
}

} // namespace
