// The praise and the floating score of one placement, played through with the game's own
// templates: at no frame do their boxes (texts, shadows and the praise's picture) overlap,
// and all of them stay on the board, wherever the block was dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "scenes/GameData.h"
#include "score/ScoreController.h"
#include "score/ScoreTextPlacement.h"
#include "support/TestWorld.h"

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

Rect BoxAt(Vec3 centre, Vec2 size) {
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The drawn boxes under the object named `root`, in world units: texts that show something
// and sprites, each at its own world scale.
std::vector<Rect> Boxes(const engine::World& world, const std::string& root) {
    std::vector<Rect> out;
    for (const auto& go : world.objects()) {
        if (!go->activeInHierarchy())
            continue;
        const engine::Transform* top = &go->transform();
        while (top->parent())
            top = top->parent();
        if (top->gameObject().name() != root)
            continue;
        const Vec3 s = go->transform().lossyScale();
        if (s.x <= 0.0f || s.y <= 0.0f)
            continue;
        if (auto* text = go->GetComponent<engine::TextMesh>();
            text && !text->text.empty() && text->color.a > 0.0f)
            out.push_back(
                BoxAt(go->transform().position(), {text->size.x * s.x, text->size.y * s.y}));
        if (auto* sprite = go->GetComponent<engine::SpriteRenderer>()) {
            const Vec2 size = sprite->drawSize();
            out.push_back(BoxAt(go->transform().position(), {size.x * s.x, size.y * s.y}));
        }
    }
    return out;
}

TEST(ScoreTextPlacementTest, PraiseAndScoreNeverOverlapAndStayOnTheBoard) {
    const Vec3 boardCentre{0.0f, 1.1f, 0.0f};
    // Drop positions in board units (cell centres and the centres of larger blocks), for a
    // line, two lines (a praise), four and six.
    const std::vector<Vec2> drops = {{0, 0},        {-3.5f, -3.5f}, {3.5f, 3.5f},   {-3.5f, 3.5f},
                                     {3.5f, -3.5f}, {0.5f, -0.5f},  {-0.5f, 0.5f},  {0, 2.5f},
                                     {0, -2.5f},    {2.0f, -1.0f},  {-1.0f, -0.8f}, {1.0f, 1.0f}};
    for (int lines : {1, 2, 4, 6})
        for (Vec2 d : drops) {
            test::TestWorld t;
            const Orvo::app::GameData& data = Orvo::app::GameData::Get();
            auto* score = t.world.CreateGameObject("Score")->AddComponent<Orvo::ScoreController>();
            engine::GameObject* board = t.world.CreateGameObject("Board");
            board->transform().SetPosition(boardCentre);
            score->m_Board = board;
            score->m_ScorePrefab = &data.scorePrefab;
            score->m_HighlightTextPrefab = &data.praisePrefab;
            t.Step();
            score->AddScoreText(lines, boardCentre + Vec3{d.x, d.y, 0.0f},
                                Orvo::GridElementType::Red);
            score->AddHighlightText(lines);
            const std::string where = std::to_string(lines) + " lines at (" + std::to_string(d.x) +
                                      ", " + std::to_string(d.y) + ")";
            const float edge = Orvo::ScoreTextPlacement::BOARD_HALF + 0.01f;
            bool praiseSeen = false, scoreSeen = false;
            for (int frame = 0; frame < 140; ++frame) {
                t.Step();
                const std::vector<Rect> scoreBoxes = Boxes(t.world, "FloatingScore");
                const std::vector<Rect> praiseBoxes = Boxes(t.world, "Praise");
                scoreSeen |= !scoreBoxes.empty();
                praiseSeen |= !praiseBoxes.empty();
                for (const Rect& a : scoreBoxes)
                    for (const Rect& b : praiseBoxes)
                        ASSERT_FALSE(Overlap(a, b)) << where << ", frame " << frame;
                for (const std::vector<Rect>* boxes : {&scoreBoxes, &praiseBoxes})
                    for (const Rect& r : *boxes) {
                        ASSERT_GE(r.x, boardCentre.x - edge) << where << ", frame " << frame;
                        ASSERT_LE(r.x + r.width, boardCentre.x + edge) << where;
                        ASSERT_GE(r.y, boardCentre.y - edge) << where << ", frame " << frame;
                        ASSERT_LE(r.y + r.height, boardCentre.y + edge)
                            << where << ", frame " << frame;
                    }
            }
            EXPECT_TRUE(scoreSeen) << where;
            EXPECT_EQ(praiseSeen, lines >= 2) << where;
        }
}

TEST(ScoreTextPlacementTest, ScoreStaysNearTheBlockAndPraiseTakesTheOtherBand) {
    using Orvo::ScoreTextPlacement;
    const Vec3 centre{0, 0, 0};
    // Low drop: the praise above, the score at the block's height.
    ScoreTextPlacement low = ScoreTextPlacement::For({1.0f, -2.5f, 0}, centre, true);
    EXPECT_GT(low.praise.y, 0.0f);
    EXPECT_FLOAT_EQ(low.score.y, -2.5f);
    EXPECT_FLOAT_EQ(low.score.x, 1.0f);
    // High drop: the praise below.
    ScoreTextPlacement high = ScoreTextPlacement::For({-1.0f, 1.0f, 0}, centre, true);
    EXPECT_LT(high.praise.y, 0.0f);
    EXPECT_FLOAT_EQ(high.score.y, 1.0f);
    // Without a praise, only the board's edges move the score.
    EXPECT_FLOAT_EQ(ScoreTextPlacement::For({0, 0.3f, 0}, centre, false).score.y, 0.3f);
}

} // namespace
