#include "screens/MenuLayout.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "content/GameSprites.h"
#include "content/Palette.h"
#include "content/UiBuilder.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Button.h"
#include "platform/render/CanvasGroup.h"
#include "platform/services/Links.h"
#include "platform/services/Services.h"
#include "platform/text/Catalog.h"
#include "screens/GUIMovementItem.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"

namespace Orvo::app {
namespace {

using namespace palette;

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::World;

const Color PANEL_EDGE = Color::FromHex(0x262B52);

// The bar is as tall as the distance from the top to its resting centre, twice over, so that
// at rest its top edge meets the top of the safe area.
constexpr float BAR_HEIGHT = 210.0f;
constexpr float MENU_ROW_Y = -235.0f;
// Closed, the row waits beyond the right edge, where its invisible buttons cannot be hit.
constexpr float MENU_ROW_CLOSED_X = 1200.0f;
constexpr float MENU_BUTTON_SIZE = 150.0f;
constexpr float MENU_BUTTON_GAP = 190.0f;

// The bar's round buttons, drawn with the game's other sprites.
constexpr std::array<const char*, 6> MENU_BUTTONS{"button_pause",       "button_sound_on",
                                                  "button_sound_off",   "button_replay",
                                                  "button_leaderboard", "button_home"};

engine::RectTransform& RectOf(GameObject* go) {
    return *go->rectTransform();
}

engine::ui::Image* Panel(GameObject* go, Color color) {
    return ui::Picture(go, GameSprites::Get().Get("panel"), color, true);
}

// A wide text button on a sliced panel.
GameObject* TextButton(World& world, const std::string& name, Transform& parent, Vec2 position,
                       Vec2 size, const std::string& label, Color color, float fontSize) {
    GameObject* go = ui::Rect(world, name, parent, {0.5f, 0.5f}, position, size);
    Panel(go, color);
    go->AddComponent<engine::Button>();
    ui::Label(ui::Fill(world, "Label", go->transform()), label, fontSize, true);
    return go;
}

template <typename T, typename F> void OnClick(GameObject* button, T& target, F handler) {
    engine::Ref<T> ref(&target);
    button->GetComponent<engine::Button>()->AddListener([ref, handler] {
        if (T* t = ref.Get())
            (t->*handler)();
    });
}

// Moves a score label of the safe area into the bar, behind a group that fades it.
engine::CanvasGroup* AdoptScoreGroup(Transform& safeArea, Transform& bar, const char* name) {
    Transform* label = safeArea.Find(name);
    if (!label) {
        engine::Log::Warning(std::string("Menu bar: no score label \"") + name + "\" to show");
        return nullptr;
    }
    label->SetParent(&bar);
    engine::CanvasGroup* group = label->gameObject().GetComponent<engine::CanvasGroup>();
    if (!group)
        group = label->gameObject().AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    return group;
}

void BuildMenuBar(World& world, Transform& safeArea, MenuBar& menu) {
    GameObject& barObject = menu.gameObject();
    engine::RectTransform* bar = barObject.rectTransform();
    if (!bar) {
        engine::Log::Error("Menu bar: its component must sit on a UI object");
        return;
    }
    bar->SetParent(&safeArea);
    bar->SetAsLastSibling();
    bar->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    bar->pivot = {0.5f, 0.5f};
    bar->sizeDelta = {0.0f, BAR_HEIGHT};
    bar->anchoredPosition = {0.0f, MenuBar::REST_Y};

    // The shadow covers the whole screen wherever the bar rests; it dims the board and the
    // tray behind the open menu and lets touches through to them.
    GameObject* shadowObject =
        ui::Rect(world, "MenuShadow", *bar, {0.5f, 1.0f}, {0.0f, 400.0f}, {4000.0f, 5000.0f});
    RectOf(shadowObject).pivot = {0.5f, 1.0f};
    auto* shadow = shadowObject->AddComponent<engine::ui::Image>();
    shadow->color = Color{0.0f, 0.0f, 0.0f, 0.6f};
    shadow->raycastTarget = false;
    shadow->SetEnabled(false);

    for (const char* name : {"HighScore", "Score"})
        if (engine::CanvasGroup* group = AdoptScoreGroup(safeArea, *bar, name))
            menu.m_ScroreCanvasGroup.emplace_back(group);

    // The buttons' pictures are drawn with the game's other sprites.
    std::array<engine::SpritePtr, MENU_BUTTONS.size()> drawn;
    for (size_t i = 0; i < drawn.size(); ++i)
        drawn[i] = GameSprites::Get().Get(MENU_BUTTONS[i]);

    GameObject* pause =
        ui::Rect(world, "MenuPauseButton", *bar, {1.0f, 1.0f}, {-92.0f, -66.0f}, {112.0f, 112.0f});
    ui::Picture(pause, drawn[0], Color::White());
    pause->AddComponent<engine::Button>();
    OnClick(pause, menu, &MenuBar::PressedPause);

    GameObject* row = ui::Rect(world, "MenuButtons", *bar, {0.5f, 1.0f},
                               {MENU_ROW_CLOSED_X, MENU_ROW_Y}, {4 * MENU_BUTTON_GAP, 170.0f});
    auto* movement = row->AddComponent<GUIMovementItem>();
    movement->m_OriginalAnchorPosition = {MENU_ROW_CLOSED_X, MENU_ROW_Y};
    movement->m_TargetAnchorPosition = {0.0f, MENU_ROW_Y};
    menu.m_ChildrenMovement = movement;

    menu.m_SoundOnSprite = drawn[1];
    menu.m_SoundOffSprite = drawn[2];
    struct Entry {
        const char* name;
        engine::SpritePtr sprite;
        void (MenuBar::*handler)();
    };
    const bool soundOn = PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, 1) == 1;
    const Entry entries[] = {
        {"MenuSoundButton", soundOn ? menu.m_SoundOnSprite : menu.m_SoundOffSprite,
         &MenuBar::SwitchSound},
        {"MenuReplayButton", drawn[3], &MenuBar::Replay},
        {"MenuLeaderboardButton", drawn[4], &MenuBar::OpenLeaderboard},
        {"MenuHomeButton", drawn[5], &MenuBar::OpenHome},
    };
    for (int i = 0; i < 4; ++i) {
        const Entry& e = entries[i];
        float x = (static_cast<float>(i) - 1.5f) * MENU_BUTTON_GAP;
        GameObject* button = ui::Rect(world, e.name, row->transform(), {0.5f, 0.5f}, {x, 0.0f},
                                      {MENU_BUTTON_SIZE, MENU_BUTTON_SIZE});
        auto* image = ui::Picture(button, e.sprite, menu.m_TransparentColor);
        button->AddComponent<engine::Button>();
        OnClick(button, menu, e.handler);
        // The open menu's first button takes the keys' focus.
        button->GetComponent<engine::Button>()->focusStart = i == 0;
        menu.m_ButtonImages.emplace_back(image);
        if (i == 0)
            menu.m_SoundImage = image;
    }
    menu.m_ShadowImage = shadow;
    menu.m_AnimationDuration = 0.3f;
}

// A full-canvas layer for a popup, drawn over everything before it.
GameObject* PopupLayer(World& world, const std::string& name, Transform& canvas) {
    GameObject* layer = ui::Fill(world, name, canvas);
    layer->transform().SetAsLastSibling();
    return layer;
}

GameObject* PopupPanel(World& world, const std::string& name, Transform& layer, Vec2 size) {
    GameObject* panel = ui::Rect(world, name, layer, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    // A darker frame under the face; the face catches pointers that miss the buttons.
    GameObject* frame = ui::Rect(world, "Frame", panel->transform(), {0.5f, 0.5f}, {0.0f, -8.0f},
                                 size + Vec2{24.0f, 28.0f});
    Panel(frame, PANEL_EDGE)->raycastTarget = false;
    Panel(ui::Fill(world, "Face", panel->transform()), PANEL);
    return panel;
}

void BuildRating(World& world, Transform& canvas, GUIRating& rating) {
    GameObject* layer = PopupLayer(world, "RatingLayer", canvas);
    GameObject* panel = PopupPanel(world, "RatingPanel", layer->transform(), {900.0f, 900.0f});
    Transform& p = panel->transform();
    // Translators: the rating popup's title, asking whether the player likes the game; one
    // line of about 20 characters.
    ui::Label(ui::Rect(world, "Title", p, {0.5f, 0.5f}, {0.0f, 355.0f}, {840.0f, 100.0f}),
              engine::Tr("Enjoying Tilvara?"), 70, true);
    // Translators: the rating popup's line under its title, over five stars; one line of about
    // 40 characters.
    auto* line =
        ui::Label(ui::Rect(world, "Subtitle", p, {0.5f, 0.5f}, {0.0f, 275.0f}, {840.0f, 60.0f}),
                  engine::Tr("Give us five stars in the store"), 40, false);
    line->color = LABEL;
    engine::SpritePtr star = GameSprites::Get().Get("icon_star");
    for (int i = 0; i < 5; ++i) {
        GameObject* s =
            ui::Rect(world, "Star " + std::to_string(i + 1), p, {0.5f, 0.5f},
                     {(static_cast<float>(i) - 2.0f) * 140.0f, 150.0f}, {116.0f, 116.0f});
        ui::Picture(s, star, GOLD)->raycastTarget = false;
    }
    // The buttons rest at 0.8 of their size.
    const Vec2 size{760.0f, 150.0f};
    // Translators: the first of the rating popup's three wide buttons, one over the other: it
    // opens the game's page in the store; one line of about 18 characters.
    GameObject* rate = TextButton(world, "RatingRateButton", p, {0.0f, -20.0f}, size,
                                  engine::Tr("Rate now"), GREEN, 66);
    // Translators: the rating popup's second button: the popup asks again another time; one
    // line of about 18 characters.
    GameObject* later = TextButton(world, "RatingLaterButton", p, {0.0f, -162.0f}, size,
                                   engine::Tr("Remind me later"), BLUE, 66);
    // Translators: the rating popup's third button: the player does not want to rate; one line
    // of about 18 characters.
    GameObject* never = TextButton(world, "RatingNoThanksButton", p, {0.0f, -304.0f}, size,
                                   engine::Tr("No thanks"), SLATE, 66);
    OnClick(rate, rating, &GUIRating::Rate);
    rate->GetComponent<engine::Button>()->focusStart = true;
    OnClick(later, rating, &GUIRating::RemindLaterPressed);
    OnClick(never, rating, &GUIRating::NoThankPressed);

    rating.m_ContainerRectTrans = panel;
    rating.m_ButtonTransArray = {rate, later, never};
    rating.m_OutBackEase = engine::Ease::OutBack;
    rating.m_InBackEase = engine::Ease::InBack;
    RectOf(panel).anchoredPosition = {0.0f, GUIRating::HIDDEN_Y};
    panel->SetActive(false);
}

void BuildQuit(World& world, Transform& canvas, GUIQuit& quit) {
    GameObject* layer = PopupLayer(world, "QuitLayer", canvas);
    // The shadow catches every pointer, so nothing behind the popup can be pressed.
    auto* shadow =
        ui::Fill(world, "QuitShadow", layer->transform())->AddComponent<engine::ui::Image>();
    shadow->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    shadow->SetEnabled(false);
    GameObject* panel = PopupPanel(world, "QuitPanel", layer->transform(), {860.0f, 560.0f});
    Transform& p = panel->transform();
    // Translators: the quit popup's question, asked when the player presses back on the
    // game-over screen; one line of about 20 characters.
    ui::Label(ui::Rect(world, "Question", p, {0.5f, 0.5f}, {0.0f, 150.0f}, {800.0f, 100.0f}),
              engine::Tr("Quit the game?"), 70, true);
    // Translators: the quit popup's line under its question: the scores stay when the game
    // closes; one line of about 36 characters.
    auto* line = ui::Label(ui::Rect(world, "Note", p, {0.5f, 0.5f}, {0.0f, 66.0f}, {800.0f, 60.0f}),
                           engine::Tr("Your scores are kept"), 40, false);
    line->color = LABEL;
    // The buttons rest at 0.75 of their size.
    const Vec2 size{400.0f, 176.0f};
    // Translators: the quit popup's left button, answering "Quit the game?": the game closes;
    // about 6 characters.
    GameObject* yes = TextButton(world, "QuitYesButton", p, {-200.0f, -125.0f}, size,
                                 engine::Tr("quit popup", "Yes"), RED, 80);
    // Translators: the quit popup's right button, answering "Quit the game?": play on; about 6
    // characters.
    GameObject* no = TextButton(world, "QuitNoButton", p, {200.0f, -125.0f}, size,
                                engine::Tr("quit popup", "No"), GREEN, 80);
    OnClick(yes, quit, &GUIQuit::Quit);
    OnClick(no, quit, &GUIQuit::Resume);
    // Staying is the keys' first choice: an Enter pressed by habit does not quit.
    no->GetComponent<engine::Button>()->focusStart = true;

    quit.m_ContainerRectTrans = panel;
    quit.m_ShadowImage = shadow;
    quit.m_ButtonTransArray = {yes, no};
    quit.m_OutBackEase = engine::Ease::OutBack;
    quit.m_InBackEase = engine::Ease::InBack;
    RectOf(panel).anchoredPosition = {GUIQuit::HIDDEN_X, 0.0f};
    panel->SetActive(false);
}

} // namespace

void BuildMenuAndPopups(World& world, Transform& safeArea, Transform& canvas, MenuBar& menu,
                        GUIRating& rating, GUIQuit& quit) {
    BuildMenuBar(world, safeArea, menu);
    BuildRating(world, canvas, rating);
    BuildQuit(world, canvas, quit);
}

} // namespace Orvo::app
