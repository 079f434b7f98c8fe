#include "screens/HomeAndGameOverLayout.h"

#include <string>

#include "ads/AdsLayout.h"
#include "content/GameSprites.h"
#include "content/Palette.h"
#include "content/UiBuilder.h"
#include "leaderboard/LeaderboardLayout.h"
#include "platform/core/World.h"
#include "platform/render/Button.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/RawImage.h"
#include "platform/render/ui/Text.h"
#include "platform/text/Catalog.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIMovementItem.h"
#include "screens/Underline.h"

namespace Orvo::app {
namespace {

using namespace palette;

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::World;

constexpr Vec2 CENTRE{0.5f, 0.5f};
// Everything of a screen lies within 800 canvas units of the safe area's centre, which every
// screen shape the canvas allows has room for.
constexpr float OFF_LEFT = -1400.0f;
constexpr float OFF_RIGHT = 1400.0f;
constexpr float OFF_TOP = 2400.0f;
constexpr float OFF_BOTTOM = -2400.0f;

constexpr Vec2 SCORE_PANEL_AT{0.0f, 340.0f};
constexpr Vec2 BEST_PANEL_AT{0.0f, 110.0f};
// The buttons' row, the tiles and the policy link with the tiles and without them.
constexpr float BUTTONS_Y_TILES = -170.0f;
constexpr float BUTTONS_Y = -300.0f;
constexpr float TILES_Y = -510.0f;
constexpr float POLICY_Y_TILES = -760.0f;
constexpr float POLICY_Y = -620.0f;
constexpr float SIDE_BUTTON_X = 300.0f;

GameObject* Panel(World& world, const std::string& name, Transform& parent, Vec2 position,
                  Vec2 size, Color color) {
    GameObject* go = ui::Rect(world, name, parent, CENTRE, position, size);
    ui::Picture(go, GameSprites::Get().Get("panel"), color, true);
    return go;
}

GUIMovementItem* Movement(GameObject* go, Vec2 original, Vec2 target) {
    auto* item = go->AddComponent<GUIMovementItem>();
    item->m_OriginalAnchorPosition = original;
    item->m_TargetAnchorPosition = target;
    item->ApplyOriginalAnchorFromCurrentAnchor();
    return item;
}

engine::ui::Text* Text(World& world, const std::string& name, Transform& parent, Vec2 position,
                       Vec2 size, const std::string& text, float fontSize, bool bold, Color color,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    return ui::Label(ui::Rect(world, name, parent, CENTRE, position, size), text, fontSize, bold,
                     color, alignment);
}

// A round button: a darker rim below a coloured face with a white icon. The button's own
// object carries no picture, so that its pop scales the whole of it.
GameObject* RoundButton(World& world, const std::string& name, Transform& parent, float diameter,
                        Color color, const char* icon, std::function<void()> onClick) {
    const engine::SpriteLibrary& sprites = GameSprites::Get();
    GameObject* root = ui::Rect(world, name, parent, CENTRE, {0, 0}, {diameter, diameter});
    GameObject* rim = ui::Rect(world, "Rim", root->transform(), CENTRE, {0, -diameter * 0.045f},
                               {diameter, diameter});
    // Pictures follow their rectangle's shape, so that the pop's squash and stretch shows.
    auto* rimImage = ui::Picture(rim, sprites.Get("circle"), Lerp(color, Color{0, 0, 0, 1}, 0.35f));
    rimImage->raycastTarget = false;
    rimImage->preserveAspect = false;
    GameObject* face =
        ui::Rect(world, "Face", root->transform(), CENTRE, {0, 0}, {diameter, diameter});
    ui::Picture(face, sprites.Get("circle"), color)->preserveAspect = false;
    GameObject* symbol = ui::Rect(world, "Icon", face->transform(), CENTRE, {0, 0},
                                  {diameter * 0.52f, diameter * 0.52f});
    auto* symbolImage = ui::Picture(symbol, sprites.Get(icon), Color::White());
    symbolImage->raycastTarget = false;
    symbolImage->preserveAspect = false;
    root->AddComponent<engine::Button>()->AddListener(std::move(onClick));
    return root;
}

// The underlined privacy-policy link; its transparent backing catches the pointer.
GameObject* PolicyLink(World& world, const std::string& name, Transform& parent,
                       std::function<void()> onClick) {
    GameObject* link = ui::Rect(world, name, parent, CENTRE, {0, 0}, {380, 80});
    link->AddComponent<engine::ui::Image>()->color = Color{0, 0, 0, 0};
    // Translators: the link to the privacy policy under the home and game-over screens' buttons;
    // one line of about 20 characters.
    engine::ui::Text* label = Text(world, "Label", link->transform(), {0, 4}, {380, 60},
                                   engine::Tr("Privacy policy"), 36, false, LABEL);
    // The line is as long as the words over it, in every language.
    GameObject* line = ui::Rect(world, "Underline", link->transform(), CENTRE, {0, -22}, {0, 3});
    ui::Picture(line, GameSprites::Get().Get("white"), LABEL, true)->raycastTarget = false;
    auto* underline = line->AddComponent<Underline>();
    underline->m_Label = label;
    underline->m_MaxWidth = 380.0f;
    link->AddComponent<engine::Button>()->AddListener(std::move(onClick));
    return link;
}

struct Tile {
    GameObject* group;
    engine::ui::RawImage* icon;
    engine::ui::Text* name;
};

// A cross-promotion tile: the promoted app's icon over its name, on a card.
Tile AdsTile(World& world, const std::string& name, Transform& parent, float x,
             std::function<void()> onClick) {
    GameObject* card = Panel(world, name, parent, {x, TILES_Y}, {310, 300}, PANEL);
    GameObject* iconObject =
        ui::Rect(world, "Icon", card->transform(), CENTRE, {0, 30}, {180, 180});
    auto* icon = iconObject->AddComponent<engine::ui::RawImage>();
    icon->raycastTarget = false;
    engine::ui::Text* title =
        Text(world, "Name", card->transform(), {0, -104}, {290, 56}, "", 34, true, Color::White());
    card->AddComponent<engine::Button>()->AddListener(std::move(onClick));
    card->SetActive(false);
    return {card, icon, title};
}

// A score panel: its caption at the left, the digits filling the rest.
engine::ui::Text* ScorePanel(World& world, const std::string& name, Transform& parent,
                             Vec2 position, bool big, const std::string& caption, Color digits,
                             GUIMovementItem*& movement, float waitX) {
    const Vec2 size = big ? Vec2{860, 290} : Vec2{860, 140};
    GameObject* panel = Panel(world, name, parent, position, size, PANEL);
    movement = Movement(panel, position, {waitX, position.y});
    if (big) {
        Text(world, "Caption", panel->transform(), {0, 100}, {240, 50}, caption, 40, true, LABEL);
        return Text(world, "Digits", panel->transform(), {0, -30}, {820, 170}, "0", 150, true,
                    digits);
    }
    GameObject* star = ui::Rect(world, "Star", panel->transform(), CENTRE, {-350, 0}, {84, 84});
    ui::Picture(star, GameSprites::Get().Get("icon_star"), GOLD)->raycastTarget = false;
    Text(world, "Caption", panel->transform(), {-170, 0}, {200, 70}, caption, 40, true, LABEL,
         engine::TextAnchor::MiddleLeft);
    return Text(world, "Digits", panel->transform(), {165, 0}, {430, 110}, "0", 76, true, digits,
                engine::TextAnchor::MiddleRight);
}

// The full-screen card a screen stands on, inset from the safe area's edges.
GameObject* Backdrop(World& world, const std::string& name, Transform& parent) {
    GameObject* card = world.CreateUIObject(name, &parent);
    card->rectTransform()->Stretch();
    card->rectTransform()->sizeDelta = {-70, -90};
    ui::Picture(card, GameSprites::Get().Get("panel"), CARD, true);
    return card;
}

// The row of three buttons, the tiles and the policy link on `card`, each button wired to a
// handler of `screen`. Returns the buttons in pop-in order.
template <typename Screen>
std::vector<engine::Ref<GameObject>>
ButtonsAndTiles(World& world, Transform& card, Screen& screen, const std::string& prefix,
                const char* playName, const char* playIcon, void (Screen::*playHandler)()) {
    engine::Ref<Screen> self(&screen);
    auto call = [self](void (Screen::*handler)()) {
        return [self, handler] {
            if (Screen* s = self.Get())
                (s->*handler)();
        };
    };
    GameObject* leaderboard = RoundButton(world, prefix + "LeaderboardButton", card, 190, BLUE,
                                          "icon_leaderboard", call(&Screen::OpenLeaderboard));
    GameObject* play = RoundButton(world, prefix + playName + "Button", card, 300, GREEN, playIcon,
                                   call(playHandler));
    // The keys' focus starts on the big button: Play on home, Replay on game over.
    play->GetComponent<engine::Button>()->focusStart = true;
    GameObject* rate = RoundButton(world, prefix + "RateButton", card, 190, GOLD, "icon_star",
                                   call(&Screen::OpenRating));
    screen.m_LeaderboardButtonMovement =
        Movement(leaderboard, {-SIDE_BUTTON_X, BUTTONS_Y_TILES}, {-SIDE_BUTTON_X, BUTTONS_Y});
    screen.m_PlayButtonMovement = Movement(play, {0, BUTTONS_Y_TILES}, {0, BUTTONS_Y});
    screen.m_RatingButtonMovement =
        Movement(rate, {SIDE_BUTTON_X, BUTTONS_Y_TILES}, {SIDE_BUTTON_X, BUTTONS_Y});

    Tile first = AdsTile(world, prefix + "Ads1Button", card, -190, call(&Screen::OpenAds1));
    Tile second = AdsTile(world, prefix + "Ads2Button", card, 190, call(&Screen::OpenAds2));
    screen.m_AdsGroup1 = first.group;
    screen.m_AdsImage1 = first.icon;
    screen.m_AdsNameText1 = first.name;
    screen.m_AdsGroup2 = second.group;
    screen.m_AdsImage2 = second.icon;
    screen.m_AdsNameText2 = second.name;

    GameObject* policy =
        PolicyLink(world, prefix + "PolicyButton", card, call(&Screen::OpenPolicy));
    screen.m_PolicyMovement = Movement(policy, {0, POLICY_Y_TILES}, {0, POLICY_Y});
    return {leaderboard, play, rate};
}

// A screen's root: the safe area above the ad banner, so that nothing of it runs under the
// banner.
GameObject* ScreenRoot(World& world, const std::string& name, Transform& safeArea) {
    GameObject* container = world.CreateUIObject(name, &safeArea);
    engine::RectTransform& rt = *container->rectTransform();
    rt.Stretch();
    rt.sizeDelta = {0.0f, -AD_BANNER_HEIGHT};
    rt.anchoredPosition = {0.0f, AD_BANNER_HEIGHT * 0.5f};
    return container;
}

void BuildHome(World& world, Transform& safeArea, GUIHome& home) {
    GameObject* container = ScreenRoot(world, "HomeScreen", safeArea);
    home.m_Container = container;

    GameObject* card = Backdrop(world, "HomeBackground", container->transform());
    home.m_BackgroundTrans = Movement(card, {0, 0}, {0, OFF_TOP});
    // Translators: the game's name, the home screen's and the loading screen's title. Keep it
    // as it is, or write it in your script if players would read it so; about 10 characters.
    Text(world, "Title", card->transform(), {0, 680}, {980, 170}, engine::Tr("Tilvara"), 140, true,
         Color::White());
    // Translators: the line under the game's name on the home and loading screens, in lower
    // case as a motto; one line of about 40 characters.
    Text(world, "Tagline", card->transform(), {0, 555}, {980, 50},
         engine::Tr("fill a line, clear the board"), 40, false, LABEL);
    home.m_ButtonTransArray = ButtonsAndTiles(world, card->transform(), home, "Home", "Play",
                                              "icon_play", &GUIHome::Resume);

    GUIMovementItem* scoreMovement = nullptr;
    // Translators: the caption over the score of the game in progress (home) or of the lost
    // game (game over), in capitals where your script has them; about 10 characters.
    const std::string score = engine::Tr("SCORE");
    // Translators: the caption beside the best score ever, on the home and game-over screens,
    // in capitals where your script has them; about 8 characters.
    const std::string best = engine::Tr("BEST");
    home.m_CurrentScoreText = ScorePanel(world, "HomeScore", container->transform(), SCORE_PANEL_AT,
                                         true, score, Color::White(), scoreMovement, OFF_LEFT);
    home.m_CurrentScoreTrans = scoreMovement;
    GUIMovementItem* bestMovement = nullptr;
    home.m_HighscoreText = ScorePanel(world, "HomeBest", container->transform(), BEST_PANEL_AT,
                                      false, best, GOLD, bestMovement, OFF_RIGHT);
    home.m_HighscoreTrans = bestMovement;
    container->SetActive(false);
}

void BuildGameOver(World& world, Transform& safeArea, GUIGameOver& gameOver) {
    GameObject* container = ScreenRoot(world, "GameOverScreen", safeArea);
    gameOver.m_Container = container;

    GameObject* card = Backdrop(world, "GameOverBackground", container->transform());
    gameOver.m_BackgroundTrans = Movement(card, {0, 0}, {0, OFF_BOTTOM});
    // Translators: the game-over screen's line under its title: why the game ended; lower
    // case, one line of about 40 characters.
    Text(world, "Message", card->transform(), {0, 560}, {980, 50},
         engine::Tr("no block fits any more"), 40, false, LABEL);
    gameOver.m_ButtonTransArray = ButtonsAndTiles(world, card->transform(), gameOver, "GameOver",
                                                  "Replay", "icon_replay", &GUIGameOver::Replay);

    GameObject* title =
        Panel(world, "GameOverTitle", container->transform(), {0, 700}, {780, 180}, RED);
    gameOver.m_TitleTrans = Movement(title, {0, 700}, {0, OFF_TOP});
    // Translators: the game-over screen's title on a red banner, in capitals where your script
    // has them; about 10 characters.
    Text(world, "Label", title->transform(), {0, 6}, {760, 150}, engine::Tr("GAME OVER"), 104, true,
         Color::White());

    GUIMovementItem* scoreMovement = nullptr;
    gameOver.m_CurrentScoreText =
        ScorePanel(world, "GameOverScore", container->transform(), SCORE_PANEL_AT, true,
                   engine::Tr("SCORE"), Color::White(), scoreMovement, OFF_LEFT);
    gameOver.m_CurrentScoreTrans = scoreMovement;
    // The new-best badge sits on the score panel's upper right corner and slides with it.
    GameObject* badge = Panel(world, "NewBest", scoreMovement->gameObject().transform(), {290, 145},
                              {280, 72}, GOLD);
    // Translators: a small gold badge on the game-over screen's score when the lost game beat
    // the best score; about 12 characters.
    Text(world, "Label", badge->transform(), {0, 2}, {260, 56}, engine::Tr("New best!"), 40, true,
         NAVY);
    badge->SetActive(false);
    gameOver.m_NewBestBadge = badge;
    GUIMovementItem* bestMovement = nullptr;
    gameOver.m_HighscoreText =
        ScorePanel(world, "GameOverBest", container->transform(), BEST_PANEL_AT, false,
                   engine::Tr("BEST"), GOLD, bestMovement, OFF_RIGHT);
    gameOver.m_HighscoreTrans = bestMovement;
    container->SetActive(false);
}

} // namespace

void BuildHomeAndGameOver(World& world, Transform& safeArea, Transform& canvas, GUIHome& home,
                          GUIGameOver& gameOver) {
    BuildHome(world, safeArea, home);
    BuildGameOver(world, safeArea, gameOver);
    BuildLeaderboardPopup(world, canvas);
}

} // namespace Orvo::app
