// A new player's first game: the three tutorial steps through the real drag flow, each
// accepted only on its targets, and a tutorial cut short starting again from step 1.
#include <gtest/gtest.h>

#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "game/GameManager.h"
#include "platform/audio/SoundBank.h"
#include "platform/input/InputSystem.h"
#include "scenes/Scenes.h"
#include "screens/GUIRating.h"
#include "support/GameFixture.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialData.h"

namespace {

using namespace Orvo;

// The play scene with no tutorial done yet, driven like test::PlayScene.
struct FirstGame {
    explicit FirstGame(engine::MemoryPrefsStore* keep = nullptr) {
        engine::SoundBank::LoadAll();
        if (keep) {
            const nlohmann::json kept = keep->ToJson();
            for (const auto& [k, v] : kept["string"].items())
                t.prefs.SetString(k, v.get<std::string>());
        }
        t.world.AddFrameSystem(&input);
        app::RegisterScenes(t.world);
        t.world.LoadSceneNow("GamePlay");
        for (int i = 0; i < 1200 && !test::PlayScene::Playing(); ++i)
            t.Step();
    }
    ~FirstGame() { t.world.RemoveFrameSystem(&input); }
    GameManager& gm() { return *GameManager::Instance(); }
    int step() { return gm().tutorialController()->currentStep(); }
    // Drags the block of slot 1 so that its first element lies on (x, y), then lets go.
    void Drop(int x, int y) {
        BlockSpawner& spawner = *gm().spawner();
        Block* block = spawner.GetBlock(1);
        ASSERT_NE(block, nullptr);
        gm().SelectBlock(1, block->transform().position() - engine::Vec3{0, Block::LIFT, 0});
        t.Step(15);
        engine::Vec3 offset = block->elements().front()->position() - block->transform().position();
        engine::Vec3 finger = gm().board()->GetElement(x, y)->transform().position() - offset -
                              engine::Vec3{0, Block::LIFT, 0};
        gm().MoveBlock(1, finger);
        t.Step(20);
        gm().MoveBlock(1, finger + engine::Vec3{0.01f, 0, 0});
        gm().UnselectBlock(1, {}, false);
        for (int i = 0; i < 300 && gm().placingBlock(); ++i)
            t.Step();
        t.Step(30);
    }
    GridCoordinate FirstTarget() { return gm().currentTutorialData()->targetPositions.front(); }

    test::TestWorld t;
    engine::InputSystem input;
};

TEST(TutorialFlowTest, EachStepAcceptsOnlyItsTargetsThenTheTutorialIsDone) {
    FirstGame g;
    ASSERT_EQ(g.step(), 1);
    EXPECT_TRUE(g.gm().tutorialController()->isShown());

    // The back key does nothing during the tutorial.
    g.input.BackKeyReleased();
    g.t.Step(40);
    EXPECT_EQ(g.gm().m_Rating->state(), GUIRating::State::HIDING);

    for (int expected = 1; expected <= 3; ++expected) {
        ASSERT_EQ(g.step(), expected);
        // A drop where the block fits, but off its targets, is refused.
        const int before = g.gm().placedBlockCount();
        g.Drop(0, 0);
        EXPECT_EQ(g.gm().placedBlockCount(), before) << "step " << expected;
        EXPECT_EQ(g.step(), expected);
        GridCoordinate target = g.FirstTarget();
        g.Drop(target.x, target.y);
        EXPECT_EQ(g.gm().placedBlockCount(), before + 1) << "step " << expected;
    }
    EXPECT_EQ(g.step(), 0);
    EXPECT_FALSE(g.gm().tutorialController()->isShown());
    EXPECT_EQ(g.t.prefs.GetInt("prefs_shown_tutorial", 0), 1);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(g.gm().board()->GetElement(x, y)->typeData(), nullptr);
}

TEST(TutorialFlowTest, ATutorialCutShortStartsAgainAtStepOneWithoutTheSavedBoard) {
    engine::MemoryPrefsStore kept;
    {
        FirstGame g;
        GridCoordinate target = g.FirstTarget();
        g.Drop(target.x, target.y);
        ASSERT_EQ(g.step(), 2);
        g.t.world.QueueFocus(false); // the app is closed mid-tutorial
        g.t.Step();
        const nlohmann::json saved = g.t.prefs.ToJson();
        for (const auto& [k, v] : saved["string"].items())
            kept.SetString(k, v.get<std::string>());
        EXPECT_EQ(g.t.prefs.GetInt("prefs_shown_tutorial", 0), 0);
    }
    FirstGame again(&kept);
    EXPECT_EQ(again.step(), 1);
    nlohmann::json step1 = again.gm().currentTutorialData()->boardData;
    EXPECT_EQ(nlohmann::json::parse(again.gm().board()->GetBoardData())["grid"].size(),
              step1["grid"].size())
        << "only step 1's cells, not the saved board";
}

} // namespace
