// The tray's rules on plain values: the balanced colour draw and its fallback, the refill
// once the last slot empties (or the count of a tray the tutorial holds back), and the saved
// tray text.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "rules/RulesFixtures.h"
#include "rules/TrayModel.h"

namespace {

using Orvo::GridElementType;
using Orvo::rules::BoardModel;
using Orvo::rules::TrayModel;
using test::rules::Kind;
using test::rules::ScriptedRandom;
using test::rules::Tray;
using enum GridElementType;

struct ColourCase {
    const char* name;
    std::array<int, 6> counts; // Blue .. Cyan
    float value;               // the walk's draw
    GridElementType type;
    bool balanced;
};

TEST(TrayModelTest, ColourDrawWalksTheWeightsOfTheColoursBelowAnEvenShare) {
    // Red holds the whole count: Red weighs 0, the others 16.666666 each (83.33 in all).
    const std::vector<ColourCase> cases = {
        {"the first colour at the start of the walk", {0, 0, 4, 0, 0, 0}, 0.1f, Blue, true},
        {"Red is stepped over", {0, 0, 4, 0, 0, 0}, 0.45f, Pink, true},
        {"the last colour at the end", {0, 0, 4, 0, 0, 0}, 0.99f, Cyan, true},
        {"six equal counts weigh 0: the walk stops at Blue", {2, 2, 2, 2, 2, 2}, 0.7f, Blue, true},
        {"nothing counted: the uniform fallback", {0, 0, 0, 0, 0, 0}, 0.0f, Blue, false},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoardModel::TypeCounts counts;
        for (size_t i = 0; i < c.counts.size(); ++i)
            counts[static_cast<GridElementType>(i + 1)] = c.counts[i];
        TrayModel tray;
        ScriptedRandom random({c.value, 0.5f});
        const Orvo::rules::BlockDraw draw = tray.GetRandomBlockType(counts, random);
        EXPECT_EQ(draw.balancedType, c.balanced);
        // The fallback still takes the walk's draw before its own, so the sequence of draws
        // is the same whatever the counts.
        EXPECT_EQ(random.values, 1);
        EXPECT_EQ(random.ranges, c.balanced ? 0 : 1);
        if (c.balanced)
            EXPECT_EQ(draw.type, c.type);
        else
            EXPECT_EQ(draw.type, Pink) << "0.5 of the six colours from Blue";
    }
}

TEST(TrayModelTest, OnlyTheLastEmptiedSlotRefillsAndAHeldBackTrayStillCountsAsDealt) {
    const std::vector<Kind> kinds = {{"A"}, {"Pair", 0, -1, false, {{0, 0}, {1, 0}}}};
    for (bool refill : {true, false}) {
        SCOPED_TRACE(refill ? "refill" : "held back");
        TrayModel tray = Tray(kinds);
        BoardModel board = test::rules::Board("\n\n\n\n\n\n\nRR......\n");
        for (int i = 0; i < 3; ++i)
            tray.SetSlot(i, 1, "Pair", Cyan);
        tray.SetSpawnedCount(30);
        ScriptedRandom random;
        EXPECT_FALSE(tray.DespawnBlock(0, refill, board, random));
        EXPECT_FALSE(tray.DespawnBlock(1, refill, board, random));
        EXPECT_EQ(random.values + random.ranges, 0) << "nothing drawn before the tray is empty";
        EXPECT_EQ(tray.DespawnBlock(2, refill, board, random), refill);
        EXPECT_EQ(tray.spawnedCount(), 33);
        EXPECT_EQ(tray.AnySlotFilled(), refill);
        if (!refill) {
            EXPECT_EQ(random.values + random.ranges, 0);
            continue;
        }
        // The recount saw the two Red cells; every draw here is the first kind in Blue.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tray.slot(i).id, "A");
        EXPECT_EQ(board.typeCountDictionary().at(Red), 2);
        EXPECT_EQ(board.typeCountDictionary().at(Blue), 3);
        EXPECT_NE(tray.slot(0).deal, tray.slot(1).deal);
    }
}

TEST(TrayModelTest, SavedTrayListsThreeSlotsAndTheSpawnCount) {
    TrayModel tray = Tray({{"Block_9"}, {"Block_13_1"}});
    tray.SetSlot(0, 0, "Block_9", Red);
    tray.SetSlot(2, 1, "Block_13_1", Green);
    tray.SetSpawnedCount(14);
    EXPECT_EQ(tray.GetBlocksData(), R"({"blocks":[{"id":"Block_9","type":3},{"id":"","type":-1},)"
                                    R"({"id":"Block_13_1","type":5}],"spawnedCount":14})");
    // A saved id that no kind carries keeps its text, with the first kind's shape.
    EXPECT_EQ(tray.GetBlockById("Nope"), 0);
    tray.SetSlot(1, tray.GetBlockById("Nope"), "Nope", Blue);
    EXPECT_EQ(tray.slot(1).id, "Nope");
    tray.Reset();
    EXPECT_FALSE(tray.AnySlotFilled());
    EXPECT_EQ(tray.spawnedCount(), 0);
}

} // namespace
