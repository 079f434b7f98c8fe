// Drag and placement in the real play scene: a refused drop goes home and changes nothing,
// a drop that completes lines scores and empties them, the last block of a tray brings three
// new ones, and a board left without room for any offered block loses the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "input/PlayerInput.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "score/HighlightText.h"
#include "score/ScoreController.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

namespace {

using Orvo::GridElementState;
using Orvo::GridElementType;

// Drives a real play scene through the game manager, with known blocks put into chosen slots and
// cells filled directly, then checks the result on the board, the tray and the score. A drag
// either stops before the release, so that the preview can be checked, or runs through the
// release, after which the tests step frames until the placement has ended. Cell contents are
// compared by record pointer, so a cell must hold the very record of its type. The praise test
// stands apart from the fixture and builds a scene of its own for each case.
struct PlacementTest : ::testing::Test {
    // The scene member is built before this body runs, so the seed fixes the random draws from
    // then on, not those made while the scene was set up.
    PlacementTest() { engine::Random::Seed(99); }

    // Writes the cell directly, with no block dropped, so a board can be prepared without going
    // through a placement.
    void Fill(int x, int y, GridElementType type) const {
        s.Cell(x, y).FillWithData(test::GameFixture::Record(type));
    }
    int Score() const { return s.manager().scoreController()->currentScore(); }
    // A null clip gives -1 both before and after a drop. The refusal test then expects 0 and gets
    // -1, so a missing clip fails it instead of passing unnoticed.
    static int Played(const engine::AudioClip* clip) {
        return clip ? Orvo::SoundManager::Instance()->playCount(clip->name) : -1;
    }

    test::PlayScene s;
};

TEST_F(PlacementTest, SceneReachesPlayWithAFullTray) {
    ASSERT_TRUE(s.Playing());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(s.spawner().GetBlock(i), nullptr) << i;
}

TEST_F(PlacementTest, DropOverAFilledCellOrPartlyOffTheBoardIsRefusedAndTheBlockGoesHome) {
    ASSERT_TRUE(s.Playing());
    struct Case {
        const char* name;
        int x;
        int y;
    };
    // A two-cell block across; (4, 3) is filled.
    Fill(4, 3, GridElementType::Red);
    // The aimed cell is free in both cases, so the refusal can only come from the second element:
    // at (3, 3) it lands on the filled (4, 3), at (7, 3) it would need x = 8, one past the last
    // column.
    for (Case c : {Case{"second element over a filled cell", 3, 3},
                   Case{"second element off the board", 7, 3}}) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new block in slot 0, so the pointer and the home position below
        // must be read after this call.
        s.spawner().ChangeBlock(0, "Block_11_2", GridElementType::Blue);
        // Lets the new block finish appearing before its home position and the sound count are
        // taken as the baseline.
        s.t.Step(15);
        Orvo::Block* block = s.spawner().GetBlock(0);
        const engine::Vec3 home = block->originalPosition();
        const int failed = Played(Orvo::SoundManager::Instance()->m_PlacedFailedClip);
        const int score = Score();

        s.DragTo(0, c.x, c.y);
        // Proves the first element really hangs over the aimed cell; otherwise a drag that missed
        // would also be refused and the test would pass for the wrong reason.
        EXPECT_NEAR(block->elements()[0]->position().x, s.Cell(c.x, c.y).transform().position().x,
                    0.05f);
        // The free cell shows no preview, because the block as a whole does not fit there.
        EXPECT_EQ(s.Cell(c.x, c.y).state(), GridElementState::NORMAL);
        s.manager().UnselectBlock(0, {}, false);
        EXPECT_FALSE(s.manager().placingBlock());
        EXPECT_EQ(Played(Orvo::SoundManager::Instance()->m_PlacedFailedClip), failed + 1);

        s.t.Step(60);
        // The same block object must be back in its slot, not a replacement of the same kind.
        EXPECT_EQ(s.spawner().GetBlock(0), block);
        EXPECT_EQ(block->transform().position(), home);
        EXPECT_FALSE(block->isMoving());
        EXPECT_EQ(s.Cell(c.x, c.y).typeData(), nullptr);
        EXPECT_EQ(s.Cell(c.x, c.y).m_ForegroundRenderer->sprite, nullptr);
        // The filled cell must keep both its data and its picture, since a preview could change
        // the picture alone.
        EXPECT_EQ(s.Cell(4, 3).typeData(), test::GameFixture::Record(GridElementType::Red));
        EXPECT_EQ(s.Cell(4, 3).m_ForegroundRenderer->sprite,
                  test::GameFixture::Record(GridElementType::Red)->icon);
        EXPECT_EQ(Score(), score);
    }
}

TEST_F(PlacementTest, DropCompletingARowAndAColumnScoresAndEmptiesBoth) {
    ASSERT_TRUE(s.Playing());
    // Row 5 and column 3 each lack only their shared cell (3, 5): the row skips x = 3 and the
    // column skips y = 5. One single-cell block there completes both.
    for (int i = 0; i < 8; ++i) {
        if (i != 3)
            Fill(i, 5, GridElementType::Red);
        if (i != 5)
            Fill(3, i, GridElementType::Cyan);
    }
    // A bystander in neither line, to show that only the completed lines are emptied.
    Fill(0, 0, GridElementType::Yellow);
    s.spawner().ChangeBlock(1, "Block_1", GridElementType::Green);
    const int score = Score();

    s.DragTo(1, 3, 5);
    // Still held at this point: the lines about to complete are highlighted before the release,
    // and the cyan column cell already shows the green icon of the dragged block.
    EXPECT_EQ(s.Cell(0, 5).state(), GridElementState::FILLED_HIGHLIGHT);
    EXPECT_EQ(s.Cell(3, 0).m_ForegroundRenderer->sprite,
              test::GameFixture::Record(GridElementType::Green)->icon);
    s.manager().UnselectBlock(1, {}, false);
    EXPECT_TRUE(s.manager().placingBlock());
    s.Settle();

    EXPECT_FALSE(s.manager().placingBlock());
    // One point for the placed cell and 30 for two lines broken together.
    EXPECT_EQ(Score(), score + 1 + 30);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.Cell(i, 5).typeData(), nullptr) << "row cell " << i;
        EXPECT_EQ(s.Cell(3, i).typeData(), nullptr) << "column cell " << i;
    }
    EXPECT_EQ(s.Cell(0, 0).typeData(), test::GameFixture::Record(GridElementType::Yellow));
    // After the break no cell may keep a place in the breaking order; -1 means none.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(s.Cell(x, y).breakingOrder(), -1);
    EXPECT_EQ(s.manager().state(), Orvo::GameState::Playing);
}

TEST_F(PlacementTest, OnlyTheThirdPlacementOfATrayBringsThreeNewBlocks) {
    ASSERT_TRUE(s.Playing());
    // Single cells fit on any free cell, so all three placements are accepted wherever they are
    // aimed.
    s.spawner().ChangeAllBlocks("Block_1", GridElementType::Blue);
    std::array<Orvo::Block*, 3> tray = {s.spawner().GetBlock(0), s.spawner().GetBlock(1),
                                        s.spawner().GetBlock(2)};
    // Read after the tray was changed, so the differences below count only what the placements
    // spawn.
    const int spawned = s.spawner().spawnedCount();
    // No two of these cells share a row or a column, so nothing breaks and all three are still
    // filled at the end.
    const std::array<std::array<int, 2>, 3> cells = {{{0, 0}, {2, 2}, {4, 4}}};

    for (int slot = 0; slot < 2; ++slot) {
        s.Drop(slot, cells[static_cast<size_t>(slot)][0], cells[static_cast<size_t>(slot)][1]);
        s.Settle();
        EXPECT_EQ(s.spawner().GetBlock(slot), nullptr) << slot;
        // Only later slots are compared, as earlier ones are already empty: after slot 0 the
        // blocks in 1 and 2 must be untouched, after slot 1 only the one in 2.
        for (int other = slot + 1; other < 3; ++other)
            EXPECT_EQ(s.spawner().GetBlock(other), tray[static_cast<size_t>(other)]) << slot;
        EXPECT_EQ(s.spawner().spawnedCount(), spawned);
    }
    s.Drop(2, 4, 4);
    s.Settle();
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_NE(s.spawner().GetBlock(slot), nullptr) << slot;
    EXPECT_EQ(s.spawner().spawnedCount(), spawned + 3);
    for (const auto& c : cells)
        EXPECT_EQ(s.Cell(c[0], c[1]).typeData(), test::GameFixture::Record(GridElementType::Blue));
    EXPECT_EQ(s.manager().state(), Orvo::GameState::Playing);
}

TEST_F(PlacementTest, PlacementLeavingNoRoomForAnyOfferedBlockLosesTheGame) {
    ASSERT_TRUE(s.Playing());
    // Fills 61 cells and leaves (0, 0), (1, 0) and (0, 1) free. The drop on (0, 0) completes
    // neither row 0 nor column 0, as each still lacks a cell, so two free cells remain that touch
    // only at a corner.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (!((x == 0 && y == 0) || (x == 1 && y == 0) || (x == 0 && y == 1)))
                Fill(x, y, GridElementType::Pink);
    s.spawner().ChangeBlock(0, "Block_1", GridElementType::Blue);
    s.spawner().ChangeBlock(1, "Block_10", GridElementType::Blue);
    s.spawner().ChangeBlock(2, "Block_10", GridElementType::Blue);

    s.Drop(0, 0, 0);
    // Waits for the loss instead of assuming its frame; the limit of 120 steps ends the loop if it
    // never comes, and the check below then fails.
    for (int i = 0; i < 120 && s.manager().state() != Orvo::GameState::Lose; ++i)
        s.t.Step();
    EXPECT_EQ(s.manager().state(), Orvo::GameState::Lose);
    EXPECT_EQ(s.Cell(0, 0).typeData(), test::GameFixture::Record(GridElementType::Blue));
    EXPECT_FALSE(s.manager().m_Input->canTouch());
}

// The praise a player sees for the lines of one drop: none for a single line, then one word
// per count. Each case fills the rows and columns the drop completes, all but the block's
// own cells, and collects every word shown until the praise has gone.
TEST(PraiseTest, EachLineCountShowsItsWord) {
    struct Case {
        const char* block;
        std::vector<std::array<int, 2>> cells; // the block's cells, the first where it is dropped
        std::vector<int> rows, columns;        // the lines it completes
        // An empty set means that no praise may appear at all.
        std::set<std::string> words;
    };
    // The cases complete 1, 2, 3, 4 and 6 lines. The last drops five cells that touch rows 2 to 4
    // and columns 3 to 5, and expects the same word as four lines.
    const std::vector<Case> cases = {
        {"Block_1", {{3, 5}}, {5}, {}, {}},
        {"Block_1", {{3, 5}}, {5}, {3}, {"Cool!"}},
        {"Block_11_2", {{3, 5}, {4, 5}}, {5}, {3, 4}, {"Great!"}},
        {"Block_9", {{3, 5}, {4, 5}, {3, 6}, {4, 6}}, {5, 6}, {3, 4}, {"Excellent!"}},
        {"Block_14_1",
         {{3, 2}, {4, 2}, {5, 2}, {3, 3}, {3, 4}},
         {2, 3, 4},
         {3, 4, 5},
         {"Excellent!"}},
    };
    for (const Case& c : cases) {
        const std::string lines = std::to_string(c.rows.size() + c.columns.size()) + " lines";
        // Seeded before the scene is built, so every case starts from the same random draws.
        engine::Random::Seed(99);
        test::PlayScene scene;
        ASSERT_TRUE(scene.Playing());
        auto fill = [&](int x, int y, GridElementType type) {
            scene.Cell(x, y).FillWithData(test::GameFixture::Record(type));
        };
        auto own = [&](int x, int y) {
            for (const auto& cell : c.cells)
                if (cell[0] == x && cell[1] == y)
                    return true;
            return false;
        };
        // The index serves as x along the rows and as y along the columns. A column skips cells
        // lying in a completed row, which the row loop has already filled.
        for (int i = 0; i < 8; ++i) {
            for (int y : c.rows)
                if (!own(i, y))
                    fill(i, y, GridElementType::Red);
            for (int x : c.columns)
                if (!own(x, i) && !(std::find(c.rows.begin(), c.rows.end(), i) != c.rows.end()))
                    fill(x, i, GridElementType::Cyan);
        }
        scene.spawner().ChangeBlock(1, c.block, GridElementType::Green);
        scene.t.Step(15); // the new block grows into its slot before it is picked up
        const Orvo::ScoreController& points = *scene.manager().scoreController();
        const int score = points.currentScore();
        scene.Drop(1, c.cells[0][0], c.cells[0][1]);
        std::set<std::string> shown;
        // Looks after every frame, since a word that comes and goes would be missed by a single
        // look at the end.
        for (int frame = 0; frame < 300; ++frame) {
            scene.t.Step();
            for (const auto& go : scene.t.world.objects())
                if (auto* praise = go->GetComponent<Orvo::HighlightText>();
                    praise && go->activeInHierarchy() && praise->m_Word)
                    shown.insert(praise->m_Word->text);
        }
        // A praise object that is active but has no text yet does not count as a word shown.
        shown.erase("");
        EXPECT_EQ(shown, c.words) << lines;
        const int elements = static_cast<int>(c.cells.size());
        // Checks the line count through the score too, so a wrongly prepared board cannot pass on
        // the word alone.
        EXPECT_EQ(points.currentScore(),
                  score + elements +
                      Orvo::ScoreController::GetScoreByBrokenRowColCount(
                          static_cast<int>(c.rows.size() + c.columns.size())))
            << lines << ": the drop completed exactly these lines";
    }
}

} // namespace
