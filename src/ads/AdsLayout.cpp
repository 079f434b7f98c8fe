#include "ads/AdsLayout.h"

#include "ads/AdStandInPresenter.h"
#include "ads/GUIAdInterstitial.h"
#include "content/GameSprites.h"
#include "content/Palette.h"
#include "content/UiBuilder.h"
#include "platform/core/World.h"
#include "platform/render/Button.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "platform/text/Catalog.h"
#include "screenmgr/CancelTrigger.h"
#include "screenmgr/PopupAnimationConfigures.h"
#include "screenmgr/SafeAreaRect.h"

namespace Orvo::app {
namespace {

using namespace palette;

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// The ad rises from below the screen and drops back down.
const PopupAnimationConfigures AD_SLIDE = [] {
    PopupAnimationConfigures c;
    c.startPos = {0.0f, -2600.0f};
    c.endPos = {0.0f, 0.0f};
    c.animInEase = engine::Ease::OutCubic;
    c.animOutEase = engine::Ease::InCubic;
    c.animInTime = 0.35f;
    c.animOutTime = 0.25f;
    return c;
}();

// The hero picture: a small board with a full row about to break. 0 is an empty cell,
// 1 to 6 the colours.
constexpr int HERO_SIZE = 5;
constexpr int HERO[HERO_SIZE][HERO_SIZE] = {
    {0, 0, 1, 0, 0}, {0, 2, 2, 0, 0}, {3, 3, 3, 3, 3}, {0, 4, 0, 5, 5}, {6, 6, 0, 5, 0},
};

engine::RectTransform& RectOf(GameObject* go) {
    return *go->rectTransform();
}

engine::ui::Image* Flat(GameObject* go, Color color) {
    auto* image = go->AddComponent<engine::ui::Image>();
    image->color = color;
    return image;
}

engine::ui::Image* Panel(GameObject* go, Color color) {
    return ui::Picture(go, GameSprites::Get().Get("panel"), color, true);
}

engine::ui::Image* Circle(GameObject* go, Color color) {
    auto* image = ui::Picture(go, GameSprites::Get().Get("circle"), color);
    image->raycastTarget = false;
    return image;
}

engine::ui::Text* Plain(GameObject* go, const std::string& text, float size, bool bold, Color color,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto* label = ui::Label(go, text, size, bold, color, alignment);
    label->shadow = false;
    return label;
}

void BuildBanner(engine::World& world, engine::Transform& canvas, AdStandInPresenter& presenter) {
    const auto& sprites = GameSprites::Get();
    GameObject* banner = world.CreateUIObject("AdBanner", &canvas);
    engine::RectTransform& rect = RectOf(banner);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.pivot = {0.5f, 0.0f};
    rect.anchoredPosition = {0.0f, 0.0f};
    rect.sizeDelta = {0.0f, AD_BANNER_HEIGHT};
    Flat(banner, Color::FromHex(0xF5F6FB));
    auto* button = banner->AddComponent<engine::Button>();
    // The ad network's own buttons are left to the pointer; the keys' focus never rests on
    // an ad.
    button->focusable = false;
    engine::Ref<AdStandInPresenter> owner(&presenter);
    button->AddListener([owner] {
        if (owner)
            owner->PressedBanner();
    });

    GameObject* edge = world.CreateUIObject("Edge", &banner->transform());
    RectOf(edge).SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    RectOf(edge).pivot = {0.5f, 1.0f};
    RectOf(edge).sizeDelta = {0.0f, 3.0f};
    Flat(edge, Color::FromHex(0xD5D9EA))->raycastTarget = false;

    GameObject* badge =
        ui::Rect(world, "AdBadge", banner->transform(), {0.0f, 0.5f}, {56, 0}, {60, 36});
    Panel(badge, GOLD)->raycastTarget = false;
    // Translators: the tiny badge that marks an advertisement (on the banner at the bottom and
    // on a full-screen ad); 2 or 3 characters.
    Plain(ui::Fill(world, "Label", badge->transform()), engine::Tr("Ad"), 24, true, NAVY);

    // A two-by-two block of tiles as the advertised game's icon.
    GameObject* icon =
        ui::Rect(world, "Icon", banner->transform(), {0.0f, 0.5f}, {134, 0}, {56, 56});
    const char* tiles[] = {"tile_1", "tile_2", "tile_3", "tile_5"};
    for (int i = 0; i < 4; ++i) {
        GameObject* tile = ui::Rect(
            world, "Tile", icon->transform(), {0.0f, 0.0f},
            {14.0f + 28.0f * static_cast<float>(i % 2), 42.0f - 28.0f * static_cast<float>(i / 2)},
            {27, 27});
        ui::Picture(tile, sprites.Get(tiles[i]), Color::White())->raycastTarget = false;
    }

    GameObject* textObject =
        ui::Rect(world, "Text", banner->transform(), {0.0f, 0.5f}, {180, 0}, {700, 70});
    RectOf(textObject).pivot = {0.0f, 0.5f};
    auto* text = Plain(textObject, "", 30, false, NAVY, engine::TextAnchor::MiddleLeft);

    GameObject* pill =
        ui::Rect(world, "Open", banner->transform(), {1.0f, 0.5f}, {-96, 0}, {140, 54});
    Panel(pill, GREEN)->raycastTarget = false;
    // Translators: the small button at the right end of the ad banner, in capitals where your
    // script has them; about 6 characters.
    Plain(ui::Fill(world, "Label", pill->transform()), engine::Tr("PLAY"), 26, true,
          Color::White());

    presenter.m_Banner = banner;
    presenter.m_BannerText = text;
    banner->SetActive(false);
}

void BuildHero(engine::World& world, engine::Transform& content) {
    const auto& sprites = GameSprites::Get();
    constexpr float CELL = 100.0f;
    constexpr float GAP = 6.0f;
    constexpr float SIDE = HERO_SIZE * CELL + (HERO_SIZE - 1) * GAP;
    GameObject* hero =
        ui::Rect(world, "Hero", content, {0.5f, 0.5f}, {0, 330}, {SIDE + 60, SIDE + 60});
    Panel(hero, NAVY.WithAlpha(0.6f))->raycastTarget = false;
    for (int row = 0; row < HERO_SIZE; ++row)
        for (int column = 0; column < HERO_SIZE; ++column) {
            const int colour = HERO[row][column];
            const Vec2 at{(static_cast<float>(column) - 2.0f) * (CELL + GAP),
                          (2.0f - static_cast<float>(row)) * (CELL + GAP)};
            GameObject* cell =
                ui::Rect(world, "Cell", hero->transform(), {0.5f, 0.5f}, at, {CELL, CELL});
            const std::string sprite =
                colour == 0 ? std::string("cell_empty") : "tile_" + std::to_string(colour);
            ui::Picture(cell, sprites.Get(sprite), Color::White())->raycastTarget = false;
        }
    // The points the full row is about to score.
    GameObject* points =
        ui::Rect(world, "Points", hero->transform(), {1.0f, 0.5f}, {-10, 70}, {200, 90});
    ui::Label(points, "+10", 64, true, GOLD);
}

void BuildInterstitial(engine::World& world, engine::Transform& canvas,
                       AdStandInPresenter& presenter) {
    const auto& sprites = GameSprites::Get();
    GameObject* root = ui::Fill(world, "AdInterstitial", canvas);
    // The shadow under the sliding ad catches every pointer while the ad is up.
    Flat(root, Color{0.0f, 0.0f, 0.0f, 0.8f});
    auto* popup = root->AddComponent<GUIAdInterstitial>();

    GameObject* content = ui::Fill(world, "Content", root->transform());
    content->AddComponent<engine::CanvasGroup>();
    auto* backdrop = Flat(content, Color::FromHex(0x2B2F6B));

    struct Glow {
        Vec2 anchor;
        Vec2 position;
        float size;
        float alpha;
    };
    for (const Glow& g :
         {Glow{{0.0f, 1.0f}, {150, -330}, 620, 0.06f}, Glow{{1.0f, 0.0f}, {-60, 240}, 920, 0.05f},
          Glow{{1.0f, 1.0f}, {-230, -560}, 240, 0.07f}, Glow{{0.0f, 0.0f}, {150, 520}, 160, 0.06f}})
        Circle(
            ui::Rect(world, "Glow", content->transform(), g.anchor, g.position, {g.size, g.size}),
            Color::White().WithAlpha(g.alpha));

    // The ad covers the whole screen; what it says and its buttons keep clear of a notch and
    // of the system bars, where the close button could not be pressed.
    GameObject* safe = ui::Fill(world, "SafeArea", content->transform());
    safe->AddComponent<ScreenMgr::SafeAreaRect>();

    GameObject* badge =
        ui::Rect(world, "AdBadge", safe->transform(), {0.0f, 1.0f}, {48, -60}, {84, 50});
    RectOf(badge).pivot = {0.0f, 1.0f};
    Panel(badge, GOLD)->raycastTarget = false;
    Plain(ui::Fill(world, "Label", badge->transform()), engine::Tr("Ad"), 32, true, NAVY);
    GameObject* sponsored =
        ui::Rect(world, "Sponsored", safe->transform(), {0.0f, 1.0f}, {150, -60}, {400, 50});
    RectOf(sponsored).pivot = {0.0f, 1.0f};
    // Translators: beside the ad badge at the top of a full-screen ad; about 14 characters.
    Plain(sponsored, engine::Tr("Sponsored"), 30, false, Color::White().WithAlpha(0.7f),
          engine::TextAnchor::MiddleLeft);

    // Top right: the seconds until the ad may be closed, then the close button.
    GameObject* countdown =
        ui::Rect(world, "AdCountdown", safe->transform(), {1.0f, 1.0f}, {-92, -86}, {96, 96});
    Circle(countdown, Color::White().WithAlpha(0.16f));
    auto* countdownText =
        Plain(ui::Fill(world, "Seconds", countdown->transform()), "2", 40, true, Color::White());
    GameObject* close =
        ui::Rect(world, "AdClose", safe->transform(), {1.0f, 1.0f}, {-92, -86}, {96, 96});
    ui::Picture(close, sprites.Get("circle"), Color::White());
    GameObject* cross = ui::Rect(world, "Icon", close->transform(), {0.5f, 0.5f}, {0, 0}, {44, 44});
    ui::Picture(cross, sprites.Get("icon_close"), NAVY)->raycastTarget = false;
    auto* closeButton = close->AddComponent<engine::Button>();
    closeButton->focusStart = true;

    BuildHero(world, safe->transform());

    GameObject* headlineObject =
        ui::Rect(world, "Headline", safe->transform(), {0.5f, 0.5f}, {0, -130}, {1000, 260});
    auto* headline = ui::Label(headlineObject, "", 92, true, Color::White());
    GameObject* bodyObject =
        ui::Rect(world, "Body", safe->transform(), {0.5f, 0.5f}, {0, -345}, {1000, 140});
    auto* body = Plain(bodyObject, "", 40, false, Color::White().WithAlpha(0.8f));

    GameObject* cta =
        ui::Rect(world, "AdCallToAction", safe->transform(), {0.5f, 0.5f}, {0, -570}, {660, 150});
    auto* ctaImage = Panel(cta, GREEN);
    auto* ctaText =
        ui::Label(ui::Fill(world, "Label", cta->transform()), "", 58, true, Color::White());
    auto* ctaButton = cta->AddComponent<engine::Button>();
    ctaButton->focusable = false;

    GameObject* footer =
        ui::Rect(world, "Footer", safe->transform(), {0.5f, 0.0f}, {0, 90}, {900, 50});
    // Translators: the small print at the bottom of a full-screen ad for the makers' games;
    // one line of about 45 characters.
    Plain(footer, engine::Tr("A game by the makers of Tilvara"), 28, false,
          Color::White().WithAlpha(0.45f));

    engine::Ref<GUIAdInterstitial> self(popup);
    closeButton->AddListener([self] {
        if (self)
            self->Close();
    });
    ctaButton->AddListener([self] {
        if (self)
            self->PressedCallToAction();
    });
    // The back key reaches the selected button: it closes the ad once closing is allowed.
    for (GameObject* target : {close, cta})
        target->AddComponent<ScreenMgr::CancelTrigger>()->SetCancelAction(
            [self](const ScreenMgr::BaseEventData&) {
                if (self)
                    self->PressedBack();
            });

    popup->popupContent = content;
    popup->configures = &AD_SLIDE;
    popup->defaultSelection = ctaButton;
    popup->m_CloseButtonObject = close;
    popup->m_CountdownObject = countdown;
    popup->m_CountdownText = countdownText;
    popup->m_CloseButton = closeButton;
    popup->m_CallToActionButton = ctaButton;
    popup->m_HeadlineText = headline;
    popup->m_BodyText = body;
    popup->m_CallToActionText = ctaText;
    popup->m_Backdrop = backdrop;
    popup->m_CallToActionImage = ctaImage;
    presenter.m_Interstitial = popup;
}

} // namespace

void BuildAds(engine::World& world, engine::Transform& canvas) {
    auto* presenter = world.CreateGameObject("AdsPresenter")->AddComponent<AdStandInPresenter>();
    BuildBanner(world, canvas, *presenter);
    BuildInterstitial(world, canvas, *presenter);
}

} // namespace Orvo::app
