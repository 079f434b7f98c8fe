// A placement applied to the model in one step, on tables of boards and trays: what it fills,
// breaks and scores, the waves of its breaking cells, the refill it brings, the loss it
// leaves; and games played by the rules alone from seeds, which keep the rules' invariants
// after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/Placement.h"
#include "rules/RulesFixtures.h"
#include "scenes/GameData.h"

namespace {

using Orvo::GridCoordinate;
using Orvo::GridElementType;
using Orvo::rules::GameModel;
using Orvo::rules::PlacementStep;
using test::rules::Board;
using test::rules::Kind;
using test::rules::Picture;
using test::rules::ScriptedRandom;
using enum GridElementType;

// A kind's position in this list is its number in the trays below: 0 is the single cell, 1 the
// pair, 2 the unique three by three square. Reordering the list changes what the cases place.
const std::vector<Kind> KINDS = {
    {"Single"},
    {"Pair", 0, -1, false, {{0, 0}, {1, 0}}},
    {"Square",
     0,
     -1,
     true,
     {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
};

// One placement and the state it must leave. The landing holds cells of the board, not offsets
// from an anchor, and the points are those for the elements and the lines together.
struct PlaceCase {
    const char* name;
    const char* board;
    std::array<int, 3> tray; // kind per slot, -1 empty
    int slot;
    std::vector<GridCoordinate> landing;
    const char* after;
    int32_t lines;
    int32_t points;
    bool refilled;
    bool anyFits;
};

// Builds the state before a placement. A slot with a negative kind is left empty, and each block
// is Green, so the cells it fills show up as G in the expected pictures.
GameModel Game(const char* board, std::array<int, 3> tray) {
    GameModel game;
    game.board = Board(board);
    game.tray.ConfigureRules(KINDS);
    for (int i = 0; i < 3; ++i)
        if (tray[static_cast<size_t>(i)] >= 0)
            game.tray.SetSlot(i, tray[static_cast<size_t>(i)],
                              KINDS[static_cast<size_t>(tray[static_cast<size_t>(i)])].id, Green);
    game.tray.SetSpawnedCount(12);
    // The high score starts 50 above the current score, so a placement worth 50 points or less
    // must leave it at 150.
    game.score.LoadSavedData(100, 150);
    return game;
}

TEST(PlacementStepTest, OneStepFillsScoresBreaksRefillsAndJudgesTheSpace) {
    const char* cross =
        "...C....\n...C....\nRRR.RRRR\n...C....\n...C....\n...C....\n...C....\n...C....\n";
    // Rows 2 to 7 are already full, yet the placement at (0, 0) must break nothing: only lines
    // through the landing count, and (1, 0) and (0, 1) keep row 0 and column 0 open. Those two
    // cells are then the only free ones, too few for the square.
    const char* almostFull = "GGGGGGGG\nGGGGGGGG\nGGGGGGGG\nGGGGGGGG\nGGGGGGGG\nGGGGGGGG\n"
                             ".GGGGGGG\n..GGGGGG\n";
    const std::vector<PlaceCase> cases = {
        {"nothing completes",
         "",
         {0, 1, 1},
         0,
         {{3, 3}},
         "\n\n\n\n...G....\n\n\n\n",
         0,
         1,
         false,
         true},
        {"one cell completes a row and a column",
         cross,
         {0, 1, 1},
         0,
         {{3, 5}},
         "",
         2,
         1 + 30,
         false,
         true},
        {"the tray's last block: three new ones",
         "\n\n\n\n\n\n\n..RRRRRR\n",
         {1, -1, -1},
         0,
         {{0, 0}, {1, 0}},
         "",
         1,
         2 + 10,
         true,
         true},
        {"no room left for the offered blocks",
         almostFull,
         {0, 2, 2},
         0,
         {{0, 0}},
         "GGGGGGGG\nGGGGGGGG\nGGGGGGGG\nGGGGGGGG\nGGGGGGGG\nGGGGGGGG\n.GGGGGGG\nG.GGGGGG\n",
         0,
         1,
         false,
         false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel game = Game(c.board, c.tray);
        // Without a script each draw answers 0, which makes the refill the same on each run.
        ScriptedRandom random;
        const PlacementStep step = Orvo::rules::PlaceBlock(game, c.slot, c.landing, true, random);
        ASSERT_TRUE(step.placed);
        // Both sides go through the same drawing, so the short pictures with rows left out compare
        // equal to the full board, and a failure prints two readable boards.
        EXPECT_EQ(Picture(game.board), Picture(Board(c.after)));
        EXPECT_EQ(step.brokenLines, c.lines);
        EXPECT_EQ(step.elementPoints + step.linePoints, c.points);
        EXPECT_EQ(game.score.currentScore(), 100 + c.points);
        EXPECT_EQ(game.score.highScore(), std::max(150, 100 + c.points));
        EXPECT_EQ(step.refilled, c.refilled);
        // The played slot stays empty unless it was the last block of the tray; then the refill
        // puts a new block in it and the spawn count goes from 12 to 15.
        EXPECT_EQ(game.tray.slot(c.slot).empty(), !c.refilled);
        EXPECT_EQ(game.tray.spawnedCount(), c.refilled ? 15 : 12);
        EXPECT_EQ(step.anyFits, c.anyFits);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(game.board.breakingOrder(i % 8, i / 8), -1) << "orders reset, cell " << i;
    }
}

TEST(PlacementStepTest, TheRefillIsDrawnAgainstTheBoardBeforeItsLinesBreak) {
    GameModel game = Game("\n\n\n\n\n\n\n..RRRRRR\n", {1, -1, -1});
    ScriptedRandom random; // every draw: the first kind, and the first colour of the walk
    const PlacementStep step =
        Orvo::rules::PlaceBlock(game, 0, std::vector<GridCoordinate>{{0, 0}, {1, 0}}, true, random);
    ASSERT_TRUE(step.refilled);
    // The cells are gone while the counts below still include them: breaking the row does not
    // lower the counts taken before it.
    EXPECT_EQ(game.board.filled(), 0u) << "row 0 broke";
    // Recounted with row 0 full (6 Red, 2 Green), then three single Blue blocks drawn.
    EXPECT_EQ(game.board.typeCountDictionary().at(Red), 6);
    EXPECT_EQ(game.board.typeCountDictionary().at(Green), 2);
    // The new blocks are counted as they are drawn, although none of them is on the board yet.
    EXPECT_EQ(game.board.typeCountDictionary().at(Blue), 3);
}

TEST(PlacementStepTest, BreakingCellsComeInWavesByOrderKeepingTheOrderTheLinesWereFound) {
    GameModel game =
        Game("...C....\n...C....\nRRR.RRRR\n...C....\n...C....\n...C....\n...C....\n...C....\n",
             {0, 0, 0});
    ScriptedRandom random;
    const PlacementStep step =
        Orvo::rules::PlaceBlock(game, 1, std::vector<GridCoordinate>{{3, 5}}, true, random);
    // Sorted by order, with ties left as the lines were found: the row from the left, then the
    // column from the bottom. In wave 1 the row's (2, 5) and (4, 5) therefore come before the
    // column's (3, 4) and (3, 6). A sort that is not stable could mix them.
    const std::vector<GridCoordinate> cells = {{3, 5}, {2, 5}, {4, 5}, {3, 4}, {3, 6},
                                               {1, 5}, {5, 5}, {3, 3}, {3, 7}, {0, 5},
                                               {6, 5}, {3, 2}, {7, 5}, {3, 1}, {3, 0}};
    const std::vector<int32_t> orders = {0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5};
    EXPECT_EQ(std::vector<GridCoordinate>(step.breaking.begin(), step.breaking.end()), cells);
    // Only as many orders as there are breaking cells are compared; entry i belongs to breaking
    // cell i.
    EXPECT_EQ(std::vector<int32_t>(step.breakingOrders.begin(),
                                   step.breakingOrders.begin() +
                                       static_cast<std::ptrdiff_t>(step.breaking.size())),
              orders);
}

TEST(PlacementStepTest, AnImpossiblePlacementChangesNothing) {
    struct Case {
        const char* name;
        int slot;
        std::vector<GridCoordinate> landing;
    };
    // Slot 2 is empty and (0, 7) is filled. The repeated cell and the pair off the board both have
    // the right number of cells, so a check of the count alone would let them through.
    for (const Case& c : {Case{"an empty slot", 2, {{0, 0}}}, Case{"a filled cell", 0, {{0, 7}}},
                          Case{"a cell twice", 1, {{0, 0}, {0, 0}}},
                          Case{"off the board", 1, {{7, 0}, {8, 0}}}, Case{"no cells", 0, {}}}) {
        SCOPED_TRACE(c.name);
        GameModel game = Game("R.......\n", {0, 1, -1});
        // A full copy taken before the call. A refusal has to come before the first change, as
        // board, score and tray are all compared with it.
        const GameModel before = game;
        ScriptedRandom random;
        EXPECT_FALSE(Orvo::rules::PlaceBlock(game, c.slot, c.landing, true, random).placed);
        EXPECT_EQ(game.board, before.board);
        EXPECT_EQ(game.score, before.score);
        EXPECT_EQ(game.tray.GetBlocksData(), before.tray.GetBlocksData());
    }
}

// The first place, slot by slot and anchor by anchor, where a block of the tray fits.
bool FirstFit(const GameModel& game, int& slot, std::vector<GridCoordinate>& landing) {
    // The slot is the loop variable as well as a result, so it is 3 when nothing fits. The landing
    // is rewritten only on success and otherwise keeps its earlier cells.
    for (slot = 0; slot < 3; ++slot) {
        const Orvo::rules::TraySlot& s = game.tray.slot(slot);
        if (s.empty())
            continue;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                const Orvo::rules::BlockShape& shape = game.tray.shape(s.kind);
                // The bounds are tested first, so the shape's bits are asked for only at an anchor
                // where the shape lies on the board.
                if (!shape.OnBoard(x, y) || (shape.At(x, y) & game.board.filled()))
                    continue;
                landing.clear();
                // Turns the kind's offsets into board cells: a pair at the anchor (2, 0) lands on
                // (2, 0) and (3, 0).
                for (const GridCoordinate& d : game.tray.cells(s.kind))
                    landing.emplace_back(x + d.x, y + d.y);
                return true;
            }
    }
    return false;
}

TEST(PlacementStepTest, GamesFromSeedsKeepTheRulesAfterEveryStepWithOrWithoutTheWaves) {
    const Orvo::app::BlockKindList list = Orvo::app::ReadBlockKinds();
    for (uint64_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The same game twice, in step: once with the waves worked out, once without.
        test::rules::SeededRandom random(seed), sameRandom(seed);
        // The generators are not seeded again between the ten games, so each game goes on from
        // where the last one left the sequence.
        for (int g = 0; g < 10; ++g) {
            GameModel game, same;
            for (GameModel* m : {&game, &same})
                m->tray.ConfigureRules(list.rules.blocks);
            game.tray.SpawnBlocks(game.board, random);
            same.tray.SpawnBlocks(same.board, sameRandom);
            int slot = 0;
            std::vector<GridCoordinate> landing;
            PlacementStep step;
            // The limit only stops a game that would never end. Reaching it with room left fails
            // the check after the loop.
            for (int placements = 0; placements < 2000 && FirstFit(game, slot, landing);
                 ++placements) {
                const int32_t score = game.score.currentScore();
                const int32_t spawned = game.tray.spawnedCount();
                const int filled = Orvo::rules::CellCount(game.board.filled());
                step = Orvo::rules::PlaceBlock(game, slot, landing, true, random);
                // The landing was found on the first game alone. It suits the second because the
                // two are checked to be equal after each step, which also requires both calls to
                // take the same draws.
                const PlacementStep skipped = Orvo::rules::PlaceBlock(
                    same, slot, landing, true, sameRandom, Orvo::rules::Waves::Skip);
                ASSERT_TRUE(step.placed);
                EXPECT_EQ(step.elementPoints, static_cast<int32_t>(landing.size()));
                EXPECT_EQ(step.linePoints,
                          Orvo::rules::ScoreModel::GetScoreByBrokenRowColCount(step.brokenLines));
                EXPECT_EQ(game.score.currentScore(), score + step.elementPoints + step.linePoints);
                // A cell where a row and a column cross must be listed once, or this sum fails: in
                // the cross above, 14 filled cells plus 1 placed minus 15 broken leave 0.
                EXPECT_EQ(Orvo::rules::CellCount(game.board.filled()),
                          filled + static_cast<int>(landing.size()) -
                              static_cast<int>(step.breaking.size()));
                EXPECT_EQ(game.tray.spawnedCount(), spawned + (step.refilled ? 3 : 0));
                // No full line may survive a step, whether or not the landing touched it.
                for (int i = 0; i < 8; ++i) {
                    EXPECT_NE(game.board.filled() & Orvo::rules::Row(i), Orvo::rules::Row(i));
                    EXPECT_NE(game.board.filled() & Orvo::rules::Column(i), Orvo::rules::Column(i));
                }
                int unique = 0;
                for (int i = 0; i < 3; ++i)
                    unique += !game.tray.slot(i).empty() &&
                              game.tray.blockRules()[static_cast<size_t>(game.tray.slot(i).kind)]
                                  .isUniqueBlock;
                // A tray may hold at most one unique block at a time, counted over the slots that
                // are not empty.
                EXPECT_LE(unique, 1);
                // The waves are the same cells as the lines found without them.
                std::vector<GridCoordinate> a(step.breaking.begin(), step.breaking.end()),
                    b(skipped.breaking.begin(), skipped.breaking.end());
                auto byCell = [](GridCoordinate p, GridCoordinate q) {
                    return p.x != q.x ? p.x < q.x : p.y < q.y;
                };
                // Only the list in waves is sorted. The other must already come column by column,
                // from the bottom up, so the comparison checks its order too.
                std::sort(a.begin(), a.end(), byCell);
                EXPECT_EQ(a, b);
                // These stop the test at once, since after a difference the shared landings would
                // no longer mean anything for the second game.
                ASSERT_EQ(same.board, game.board);
                ASSERT_EQ(same.score, game.score);
                ASSERT_EQ(same.tray.GetBlocksData(), game.tray.GetBlocksData());
                if (!step.anyFits)
                    break;
            }
            // Together the two checks hold the step's verdict against a separate search: the last
            // step must report that nothing fits, and trying each slot and anchor must find
            // nothing either.
            EXPECT_FALSE(step.anyFits) << "a game ends when nothing fits";
            EXPECT_FALSE(FirstFit(game, slot, landing));
        }
    }
}

} // namespace
