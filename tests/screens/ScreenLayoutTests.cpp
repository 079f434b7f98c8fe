// The screens at five screen shapes (the game's render sizes of a phone, a landscape window,
// a tall phone, a squarer window and a very tall phone): no two texts that show overlap, and
// no text runs under the ad banner's strip. Computed from the UI's own rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/DrawPass.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/UIDrawOrder.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "score/ScoreController.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIMovementItem.h"
#include "screens/GUIQuit.h"
#include "screens/MenuBar.h"
#include "support/GameFixture.h"

namespace {

using engine::Rect;
using engine::Vec2;

struct Shape {
    int width, height;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Under(const engine::GameObject& go, const char* name) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().name() == name)
            return true;
    return false;
}

struct Label {
    std::string name;
    Rect rect;
};

// Texts that show, in drawing order; a full-screen picture of at least half opacity (a
// popup's shadow, an overlay) covers the texts drawn before it.
std::vector<Label> ShownTexts(const engine::World& world, const Rect& screen) {
    std::vector<Label> out;
    engine::UIDrawOrder::ForEachGraphic(
        world, [&](const engine::Graphic& g, const engine::Canvas&) {
            const engine::GameObject& go = g.gameObject();
            const engine::RectTransform* rt = go.rectTransform();
            if (!rt || Under(go, "AdBanner"))
                return;
            const float alpha = g.color.a * engine::CanvasGroup::EffectiveAlpha(go);
            const Rect r = rt->CanvasRect();
            if (dynamic_cast<const engine::ui::Image*>(&g) && alpha >= 0.5f && r.x <= screen.x &&
                r.y <= screen.y && r.x + r.width >= screen.x + screen.width &&
                r.y + r.height >= screen.y + screen.height) {
                out.clear();
                return;
            }
            auto* text = dynamic_cast<const engine::ui::Text*>(&g);
            if (!text || text->text.empty() || alpha < 0.05f || r.width <= 0.0f ||
                r.height <= 0.0f || !Overlap(r, screen))
                return;
            std::string path = go.name();
            if (const engine::Transform* p = go.transform().parent())
                path = p->gameObject().name() + "/" + path;
            out.push_back({path + " \"" + text->text + "\"", r});
        });
    return out;
}

void ExpectClear(const engine::World& world, const std::string& where, bool withTexts = true) {
    const engine::Canvas* canvas = engine::Canvas::Main();
    ASSERT_NE(canvas, nullptr);
    const Rect screen = canvas->rectTransform().CanvasRect();
    const std::vector<Label> texts = ShownTexts(world, screen);
    EXPECT_EQ(!texts.empty(), withTexts) << where;
    // The banner's strip, whether an ad fills it now or later.
    const engine::GameObject* banner = nullptr;
    for (const auto& go : world.objects())
        if (go->name() == "AdBanner")
            banner = go.get();
    ASSERT_NE(banner, nullptr);
    const Rect bannerRect = banner->rectTransform()->CanvasRect();
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(Overlap(texts[i].rect, bannerRect))
            << where << ": " << texts[i].name << " runs under the banner";
        EXPECT_GE(texts[i].rect.y + 0.5f, screen.y) << where << ": " << texts[i].name;
        EXPECT_LE(texts[i].rect.y + texts[i].rect.height, screen.y + screen.height + 0.5f)
            << where << ": " << texts[i].name << " is cut off at the top";
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(Overlap(texts[i].rect, texts[j].rect))
                << where << ": " << texts[i].name << " and " << texts[j].name;
    }
}

void FillAlmostAll(test::PlayScene& s) {
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if ((x + 3 * y) % 4 != 0)
                s.Cell(x, y).FillWithData(test::GameFixture::Record(Orvo::GridElementType::Blue));
}

class ScreenLayoutTest : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenLayoutTest, TextsNeitherOverlapNorRunUnderTheBanner) {
    const Shape shape = GetParam();
    engine::Screen::SetSize(shape.width, shape.height);
    test::PlayScene s;
    engine::DrawPass pass;
    engine::NullRenderer renderer(
        {static_cast<float>(shape.width), static_cast<float>(shape.height)});
    auto settle = [&](int frames) {
        s.t.Step(frames);
        pass.Draw(s.t.world, renderer);
    };
    const std::string at = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    settle(60);
    ExpectClear(s.t.world, at + " play");

    Orvo::GameManager& gm = s.manager();
    gm.m_MenuBar->PressedPause();
    settle(90);
    ExpectClear(s.t.world, at + " pause menu", false); // its buttons are pictures
    gm.m_MenuBar->PressedPause();
    settle(90);

    gm.ShowHome();
    settle(240);
    ASSERT_TRUE(gm.guiHome()->isShowing());
    ExpectClear(s.t.world, at + " home");
    gm.guiHome()->Resume();
    settle(240);

    // A lost game that beat the best: the badge shows.
    FillAlmostAll(s);
    s.spawner().ChangeBlock(0, "Block_1", Orvo::GridElementType::Red);
    s.spawner().ChangeBlock(1, "Block_9", Orvo::GridElementType::Green);
    s.spawner().ChangeBlock(2, "Block_9", Orvo::GridElementType::Pink);
    s.t.Step(30);
    s.Drop(0, 0, 0);
    for (int i = 0; i < 900 && !(gm.guiGameOver()->isShowing() && !gm.guiGameOver()->animating());
         ++i)
        s.t.Step();
    settle(1);
    ASSERT_TRUE(gm.guiGameOver()->showsNewBest()) << at;
    ExpectClear(s.t.world, at + " game over");
    // The board waits out of view beside the screen, its frame included.
    const engine::Camera* camera = engine::Camera::Main();
    const float boardLeft = gm.m_GridTrans->transform().position().x - 4.22f;
    EXPECT_GT(boardLeft, camera->orthographicSize * camera->aspect()) << at;

    // The same screen with both cross-promotion tiles, named.
    GUIGameOver& over = *gm.guiGameOver();
    for (GUIMovementItem* item :
         {over.m_PolicyMovement.Get(), over.m_PlayButtonMovement.Get(),
          over.m_RatingButtonMovement.Get(), over.m_LeaderboardButtonMovement.Get()})
        item->ApplyOriginalAnchorFromCurrentAnchor();
    over.m_AdsGroup1->SetActive(true);
    over.m_AdsGroup2->SetActive(true);
    over.m_AdsNameText1->text = "Sky Tiles";
    over.m_AdsNameText2->text = "Gem Drop";
    settle(1);
    ExpectClear(s.t.world, at + " game over with tiles");

    over.m_QuitPopup->Show();
    settle(90);
    ExpectClear(s.t.world, at + " quit popup");
}

INSTANTIATE_TEST_SUITE_P(FiveShapes, ScreenLayoutTest,
                         ::testing::Values(Shape{720, 1280}, Shape{720, 405}, Shape{720, 1560},
                                           Shape{720, 960}, Shape{720, 1600}),
                         [](const ::testing::TestParamInfo<Shape>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

} // namespace
