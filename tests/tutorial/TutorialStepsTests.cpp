// The tutorial's steps: the queue built from the three built-in step files, bad files skipped
// with one error line, and the built-in steps played through with the real board rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "blocks/Block.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/res/Resources.h"
#include "scenes/GameData.h"
#include "support/GameFixture.h"
#include "tutorial/TutorialController.h"

namespace {

using Orvo::GridCoordinate;
using Orvo::TutorialController;
using Orvo::TutorialData;

// Checks the tutorial controller's queue, then plays the step files on a real board. The queue
// tests share a fixture with one controller: Configure builds the queue from the stored preference
// and the step files, GetTutorial hands the steps out one by one, and the results are compared
// with what the static LoadStep reads by itself. File overrides and recent log lines are static
// state outside the fixture, so the tests clear them where it matters. The last test uses no
// controller: it feeds each step to a board and a spawner, makes the drop by hand and leaves the
// remaining cells for the next step.
constexpr const char* STEP_NAMES[] = {"Board_Tutorial_1", "Board_Tutorial_2", "Board_Tutorial_3"};

struct TutorialQueueTest : ::testing::Test {
    TutorialQueueTest() {
        controller = t.world.CreateGameObject("Tutorial")->AddComponent<TutorialController>();
    }
    // Overrides are global and would otherwise replace step files for later tests in the same
    // process. The destructor also runs when an ASSERT leaves a test early.
    ~TutorialQueueTest() override { engine::Resources::ClearOverrides(); }

    // Counts every recent line that contains the fragment, whichever call logged it, so a test
    // that wants the lines of a single Configure clears the log first.
    static int ErrorLinesAbout(const std::string& fragment) {
        auto lines = engine::Log::RecentLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }

    test::TestWorld t;
    // Points at the component created in t's world; the fixture never deletes it.
    TutorialController* controller = nullptr;
};

TEST_F(TutorialQueueTest, BuiltInStepsComeInFileOrderThenNone) {
    controller->Configure();
    EXPECT_EQ(controller->pendingSteps(), 3u);
    EXPECT_EQ(ErrorLinesAbout("Tutorial"), 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(STEP_NAMES[i]);
        // Reading the file afresh keeps the expectation in step with its contents, so editing a
        // step does not break this test.
        std::optional<TutorialData> expected = TutorialController::LoadStep(STEP_NAMES[i]);
        ASSERT_TRUE(expected);
        const TutorialData* step = controller->GetTutorial();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->targetPositions, expected->targetPositions);
        EXPECT_EQ(step->boardData, expected->boardData);
        EXPECT_EQ(step->blockData, expected->blockData);
        // The number counts from 1 while a step is out, and falls back to 0 once the queue has run
        // dry.
        EXPECT_EQ(controller->currentStep(), i + 1);
    }
    EXPECT_EQ(controller->GetTutorial(), nullptr);
    EXPECT_EQ(controller->currentStep(), 0);
    // Asking again after the end must keep giving null.
    EXPECT_EQ(controller->GetTutorial(), nullptr);
}

TEST_F(TutorialQueueTest, ShownTutorialQueuesNothing) {
    t.prefs.SetInt("prefs_shown_tutorial", 1);
    controller->Configure();
    EXPECT_EQ(controller->GetTutorial(), nullptr);
    EXPECT_EQ(controller->currentStep(), 0);

    // Any other stored value is not "shown".
    t.prefs.SetInt("prefs_shown_tutorial", 2);
    // The preference is read on each Configure, so the same controller picks up the changed value
    // and fills its queue again.
    controller->Configure();
    EXPECT_EQ(controller->pendingSteps(), 3u);
}

TEST_F(TutorialQueueTest, BadStepFileIsSkippedWithOneErrorLine) {
    // Fragments without the outer braces, so that a case can join a good half to a broken one and
    // fail for one reason alone.
    const std::string goodBlocks =
        R"("blocks": {"blocks": [{"id": ""}, {"id": "Block_1", "type": 1}]})";
    const std::string goodTargets = R"("targetPositions": [{"coordX": 2, "coordY": 5}])";
    struct Case {
        const char* name;
        // nullopt stands for a file that does not exist, as distinct from a file whose text is
        // empty.
        std::optional<std::string> text;
    };
    // Coordinates run from 0 to 7 on both axes, so a coordX of 8 is the first value off the board.
    const std::vector<Case> cases = {
        {"missing", std::nullopt},
        {"not JSON", "{\"board\": "},
        {"empty text", ""},
        {"not an object", "[1, 2]"},
        {"board of the wrong shape",
         R"({"board": {"grid": {}}, )" + goodBlocks + ", " + goodTargets + "}"},
        {"board cell off the grid",
         R"({"board": {"grid": [{"coordX": 9, "coordY": 0, "type": 1}]}, )" + goodBlocks + ", " +
             goodTargets + "}"},
        {"no blocks", "{" + goodTargets + "}"},
        {"blocks not an object", R"({"blocks": [], )" + goodTargets + "}"},
        {"no block offered", R"({"blocks": {"blocks": [{"id": ""}]}, )" + goodTargets + "}"},
        {"no targets", "{" + goodBlocks + "}"},
        {"empty targets", "{" + goodBlocks + R"(, "targetPositions": []})"},
        {"targets not an array", "{" + goodBlocks + R"(, "targetPositions": {"coordX": 1}})"},
        {"target without coordY", "{" + goodBlocks + R"(, "targetPositions": [{"coordX": 1}]})"},
        {"target coordinate not whole",
         "{" + goodBlocks + R"(, "targetPositions": [{"coordX": 1.5, "coordY": 1}]})"},
        {"target coordinate as text",
         "{" + goodBlocks + R"(, "targetPositions": [{"coordX": "1", "coordY": 1}]})"},
        {"target off the board",
         "{" + goodBlocks + R"(, "targetPositions": [{"coordX": 8, "coordY": 0}]})"},
        {"target listed twice",
         "{" + goodBlocks +
             R"(, "targetPositions": [{"coordX": 1, "coordY": 1}, {"coordX": 1, "coordY": 1}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would also count the first one's line and find two.
        engine::Log::ClearRecent();
        engine::Resources::Override("Board_Tutorial_2", c.text);
        controller->Configure();
        EXPECT_EQ(ErrorLinesAbout("Board_Tutorial_2"), 1);
        // Must stop the test on failure, because the results of GetTutorial below are dereferenced
        // without a null check.
        ASSERT_EQ(controller->pendingSteps(), 2u);
        // Each call takes the next step, so the order of these two checks matters: the first step,
        // then the third, with the bad second one left out.
        EXPECT_EQ(controller->GetTutorial()->targetPositions,
                  TutorialController::LoadStep("Board_Tutorial_1")->targetPositions);
        EXPECT_EQ(controller->GetTutorial()->targetPositions,
                  TutorialController::LoadStep("Board_Tutorial_3")->targetPositions);
        // The number counts steps handed out, not files: the third file is step 2 here.
        EXPECT_EQ(controller->currentStep(), 2);
        EXPECT_EQ(controller->GetTutorial(), nullptr);
    }

    // A well-formed step replaces the built-in one: the board is optional.
    engine::Log::ClearRecent();
    engine::Resources::Override("Board_Tutorial_2", "{" + goodBlocks + ", " + goodTargets + "}");
    controller->Configure();
    EXPECT_EQ(ErrorLinesAbout("Tutorial"), 0);
    ASSERT_EQ(controller->pendingSteps(), 3u);
    // Takes the first step off the queue, so that the next call returns the overridden one.
    controller->GetTutorial();
    EXPECT_EQ(controller->GetTutorial()->targetPositions, (std::vector<GridCoordinate>{{2, 5}}));
}

TEST_F(TutorialQueueTest, NoStepFileAtAllEndsTheTutorialAtOnce) {
    for (const char* name : STEP_NAMES)
        engine::Resources::Override(name, std::nullopt);
    controller->Configure();
    // One line for each of the three files; a failed file does not stop the others from being
    // tried.
    EXPECT_EQ(ErrorLinesAbout("Tutorial: step"), 3);
    EXPECT_EQ(controller->GetTutorial(), nullptr);
}

// The built-in steps in order on one board, each written against the board the previous
// one leaves: the step's cells are filled, its block is offered in the middle slot alone,
// the block's cells anchored at its reference element cover exactly the targets, the drop
// completes the lines the step teaches, and the board left behind has room for every kind
// (the space check after the placement tests a fresh random tray).
TEST(TutorialData, StepsTeachARowAColumnThenBothOnTheBoardTheyLeave) {
    test::TestWorld t;
    test::GameFixture g(t);
    const Orvo::app::GameData& data = Orvo::app::GameData::Get();
    ASSERT_TRUE(g.board->configured());
    struct Lesson {
        int rows;
        int columns;
    };
    const Lesson lessons[] = {{1, 0}, {0, 1}, {1, 1}};

    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(STEP_NAMES[s]);
        std::optional<TutorialData> step = TutorialController::LoadStep(STEP_NAMES[s]);
        ASSERT_TRUE(step);
        const auto& targets = step->targetPositions;
        g.board->LoadBoardDataByJsonNode(step->boardData);
        g.spawner->LoadBlocksByJsonNode(step->blockData);

        ASSERT_EQ(g.spawner->GetBlock(0), nullptr);
        ASSERT_EQ(g.spawner->GetBlock(2), nullptr);
        Orvo::Block* block = g.spawner->GetBlock(1);
        ASSERT_NE(block, nullptr);
        // The id names a kind of the list (an unknown id would quietly become the first).
        EXPECT_TRUE(std::any_of(data.kinds.begin(), data.kinds.end(), [&](const auto& k) {
            return k.id == block->Id();
        })) << block->Id();
        for (const GridCoordinate& c : targets)
            EXPECT_EQ(g.Cell(c.x, c.y).typeData(), nullptr)
                << "target filled " << c.x << "," << c.y;

        // Some anchoring of the block's reference element covers exactly the targets.
        const std::set<std::pair<int, int>> wanted = [&] {
            std::set<std::pair<int, int>> w;
            for (const GridCoordinate& c : targets)
                w.insert({c.x, c.y});
            return w;
        }();
        const auto& offsets = block->relativeGridCoordinates();
        bool reachable = false;
        // Only targets are tried as anchors, so the reference element must itself land on one.
        // With offsets (0,0) and (1,0) and targets (3,4) and (4,4), anchor (3,4) covers both,
        // while anchor (4,4) reaches (5,4) and fails.
        for (const GridCoordinate& anchor : targets) {
            std::set<std::pair<int, int>> covered;
            for (const GridCoordinate& d : offsets)
                covered.insert({anchor.x + d.x, anchor.y + d.y});
            // The set merges repeated cells, so the sizes are compared too: a block with a doubled
            // offset would otherwise pass.
            reachable = reachable || (covered == wanted && offsets.size() == targets.size());
        }
        EXPECT_TRUE(reachable);

        // The board's own line check, then the drop as the placement makes it.
        std::vector<Orvo::GridElement*> landing;
        for (const GridCoordinate& c : targets)
            landing.push_back(&g.Cell(c.x, c.y));
        int32_t lines = 0;
        // Runs while the landing cells are still empty, so the board has to count them as filled
        // with the block's data. It reports the number of completed lines through the last
        // argument.
        const std::vector<Orvo::GridElement*> breaking =
            g.board->HandleBreakingElements(landing, block->typeData(), lines);
        g.board->UnhighlightAllElements();
        g.board->ResetBreakingOrderForAllElements();
        for (Orvo::GridElement* cell : landing)
            cell->FillWithData(block->typeData());
        // For a row i is the y coordinate and k runs along x; for a column they swap.
        auto full = [&](bool row, int i) {
            for (int k = 0; k < 8; ++k)
                if (!(row ? g.Cell(k, i) : g.Cell(i, k)).typeData())
                    return false;
            return true;
        };
        int rows = 0;
        int columns = 0;
        // Counts full lines over the whole board independently of the board's own check, so a line
        // completed by accident fails the lesson too.
        for (int i = 0; i < 8; ++i) {
            rows += full(true, i) ? 1 : 0;
            columns += full(false, i) ? 1 : 0;
        }
        EXPECT_EQ(rows, lessons[s].rows);
        EXPECT_EQ(columns, lessons[s].columns);
        EXPECT_EQ(lines, rows + columns);
        // A cell where a row and a column cross is listed once: the last lesson gives 8 * 2 - 1 =
        // 15 cells, the first two 8 each.
        EXPECT_EQ(breaking.size(), static_cast<size_t>(8 * (rows + columns) - rows * columns));
        // Has to come before the room check and the next step, which both work on the board after
        // the lines are gone.
        for (Orvo::GridElement* cell : breaking)
            cell->ClearData();

        for (const Orvo::app::BlockKind& kind : data.kinds) {
            std::vector<GridCoordinate> relative;
            // Shifts the cells so that the first becomes the origin: (1,0) and (1,1) turn into
            // (0,0) and (0,1). front() is only reached when the kind has a cell.
            for (const GridCoordinate& c : kind.cells)
                relative.emplace_back(c.x - kind.cells.front().x, c.y - kind.cells.front().y);
            EXPECT_TRUE(g.board->CheckIfAvailableForOffsets(relative)) << "no room for " << kind.id;
        }
    }
    // Real play begins on an empty board.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(g.Cell(x, y).typeData(), nullptr) << x << "," << y;
}

} // namespace
