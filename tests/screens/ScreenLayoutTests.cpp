// The screens in every language the game has a catalogue for (and the pseudo-language), each at
// five screen shapes (the game's render sizes of a phone, a landscape window, a tall phone, a
// squarer window and a very tall phone): every text fits its box at no less than its floor,
// unclipped, also as measured at the screen's own pixel size, with a glyph for each of its
// characters; no two texts that show overlap, and no text runs under the ad banner's strip.
// Computed in process from the UI's own rectangles and the text shaper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdStandInPresenter.h"
#include "ads/GUIAdInterstitial.h"
#include "game/GameManager.h"
#include "leaderboard/LeaderboardPopup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/DrawPass.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/UIDrawOrder.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "platform/res/Resources.h"
#include "platform/text/Locale.h"
#include "platform/text/TextShaper.h"
#include "score/ScoreController.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIMovementItem.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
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

// The text fits its box as the layout says, and as the shaper measures it at the output's
// pixel size (`scale` device pixels a unit), with a glyph for every character.
void ExpectFits(const std::string& where, const std::string& name, const engine::TextFit& fit,
                bool bold, engine::Vec2 box, float scale, float floorSize) {
    const std::string at = where + ": " + name + " \"" + fit.text + "\"";
    EXPECT_TRUE(fit.fits && !fit.belowFloor)
        << at << " needs a size of " << fit.size << " below its floor of " << floorSize;
    EXPECT_LE(fit.extent.x, box.x + 0.5f) << at;
    EXPECT_LE(fit.extent.y, box.y + 0.5f) << at << " is cut at the top or bottom";
    engine::TextShaper& shaper = engine::TextShaper::Get();
    char32_t missing = 0;
    EXPECT_TRUE(shaper.Covers(fit.text, bold, &missing))
        << at << " has no glyph for U+" << std::hex << static_cast<uint32_t>(missing);
    // At the output's own pixel size glyph positions are rounded: a readable label stays
    // within a few hundredths of its box (the renderer draws it that much smaller), where a
    // mismatch of fonts between the layout and the drawing would be far more.
    const int px = static_cast<int>(std::lround(fit.size * scale));
    size_t start = 0;
    while (px >= 12 && start <= fit.text.size()) {
        size_t end = fit.text.find('\n', start);
        if (end == std::string::npos)
            end = fit.text.size();
        const float width = shaper.MeasureLine(fit.text.substr(start, end - start), px, bold).x;
        EXPECT_LE(width, box.x * scale * 1.06f + 1.0f) << at << " at " << px << " pixels";
        start = end + 1;
    }
}

void ExpectFits(const std::string& where, const engine::ui::Text& text) {
    const engine::Canvas* canvas = engine::Canvas::Main();
    const engine::Rect box = text.gameObject().rectTransform()->rect();
    ExpectFits(where, text.gameObject().name(), text.Fitted(), text.bold, {box.width, box.height},
               canvas ? canvas->scaleFactor() : 1.0f, text.fontSize * text.minSizeRatio);
}

// Every label of the scene, shown or not, with the text it has now.
void ExpectAllFit(const engine::World& world, const std::string& where) {
    for (const auto& go : world.objects())
        if (auto* text = go->GetComponent<engine::ui::Text>(); text && !text->text.empty())
            ExpectFits(where, *text);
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

// The languages with a catalogue, English first.
std::vector<std::string> Languages() {
    std::vector<std::string> out{"en"};
    for (const engine::Language& l : engine::Locale::Table())
        if (l.code != "en" && engine::Locale::HasCatalogue(l.code))
            out.push_back(l.code);
    return out;
}

// The language in use while it lives; English again after.
struct SpeakingLanguage {
    explicit SpeakingLanguage(const std::string& code) { engine::Locale::Use({code}); }
    ~SpeakingLanguage() { engine::Locale::Reset(); }
};

constexpr Shape SHAPES[] = {{720, 1280}, {720, 405}, {720, 1560}, {720, 960}, {720, 1600}};

void RunScreens(const Shape shape, const std::string& language) {
    engine::Screen::SetSize(shape.width, shape.height);
    test::PlayScene s;
    engine::DrawPass pass;
    engine::NullRenderer renderer(
        {static_cast<float>(shape.width), static_cast<float>(shape.height)});
    auto settle = [&](int frames) {
        s.t.Step(frames);
        pass.Draw(s.t.world, renderer);
    };
    const std::string at =
        language + " " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
    settle(60);
    ExpectClear(s.t.world, at + " play");
    // Every label as the layout built it, the hidden screens' too.
    ExpectAllFit(s.t.world, at);

    Orvo::GameManager& gm = s.manager();
    // The praise words over the board, at their largest.
    Orvo::ScoreController& score = *gm.scoreController();
    for (int lines : {2, 3, 4})
        score.AddHighlightText(lines);
    s.t.Step(1);
    int praised = 0;
    for (const auto& go : s.t.world.objects())
        if (auto* mesh = go->GetComponent<engine::TextMesh>();
            mesh && go->activeInHierarchy() && go->name() == "Word" && !mesh->text.empty()) {
            ++praised;
            ExpectFits(at + " praise", mesh->text, mesh->Fitted(), mesh->bold, mesh->size,
                       static_cast<float>(engine::TextMesh::MEASURE_PIXELS) / mesh->fontSize,
                       mesh->fontSize * mesh->minSizeRatio);
        }
    EXPECT_EQ(praised, 3) << at;

    // The ad stand-in's lines, each in turn.
    if (auto* presenter =
            engine::World::Current()->FindObjectOfType<Orvo::AdStandInPresenter>(true))
        for (int i = 0; i < 3; ++i) {
            presenter->ShowBanner({static_cast<uint64_t>(i + 1), {}, {}});
            ExpectAllFit(s.t.world, at + " banner " + std::to_string(i));
        }
    if (auto* ad = engine::World::Current()->FindObjectOfType<GUIAdInterstitial>(true))
        for (int i = 0; i < GUIAdInterstitial::HOUSE_AD_COUNT; ++i) {
            ad->ApplyHouseAd();
            ExpectAllFit(s.t.world, at + " house ad " + std::to_string(i));
        }
    // The leaderboard with the player's own row, under a name as long as the platform gives.
    if (auto* board = engine::World::Current()->FindObjectOfType<Orvo::LeaderboardPopup>(true)) {
        board->SetRows({{1, "Alexandra Konstantinova", 98760}, {2, "tilvara-player", 5400}}, 0);
        ExpectAllFit(s.t.world, at + " leaderboard");
    }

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

    gm.ShowRating(GUIRatingShowBy::BY_GAMEPLAY);
    settle(150);
    ExpectClear(s.t.world, at + " rating popup");
    gm.m_Rating->NoThankPressed();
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

class LanguageLayoutTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LanguageLayoutTest, EveryTextFitsUnclippedAndNoneOverlapsAtFiveScreenShapes) {
    SpeakingLanguage speaking(GetParam());
    ASSERT_EQ(engine::Locale::Current().code, GetParam());
    for (const Shape shape : SHAPES)
        RunScreens(shape, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LanguageLayoutTest, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             for (char& c : name)
                                 c = c == '-' ? '_' : c;
                             return name;
                         });

} // namespace
