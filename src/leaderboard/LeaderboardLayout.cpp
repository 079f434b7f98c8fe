/*
 * Builds the leaderboard popup once, as a tree of objects under the canvas, and hands the parts
 * that change later to the popup component. The shadow root holds one content panel, which holds
 * the badge, title, list and close button. Rows are made up front and left hidden;
 * LeaderboardPopup::SetRows later fills and shows them by index, so the order in which they are
 * added is the order on screen. The overlay is made last, since it needs the finished popup and
 * the canvas's screen manager.
 */
#include "leaderboard/LeaderboardLayout.h"

#include <string>

#include "content/GameSprites.h"
#include "content/Palette.h"
#include "content/UiBuilder.h"
#include "leaderboard/LeaderboardOverlay.h"
#include "leaderboard/LeaderboardPopup.h"
#include "platform/core/World.h"
#include "platform/render/Button.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "platform/text/Catalog.h"
#include "screenmgr/CancelTrigger.h"
#include "screenmgr/PopupAnimationConfigures.h"
#include "screenmgr/ScreenManager.h"

namespace Orvo::app {
namespace {

using namespace palette;

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::World;

constexpr Vec2 CENTRE{0.5f, 0.5f};

// Position and size are relative to the centre of the parent, as the anchor is CENTRE.
GameObject* Panel(World& world, const std::string& name, Transform& parent, Vec2 position,
                  Vec2 size, Color color) {
    GameObject* go = ui::Rect(world, name, parent, CENTRE, position, size);
    ui::Picture(go, GameSprites::Get().Get("panel"), color, true);
    return go;
}

engine::ui::Text* Text(World& world, const std::string& name, Transform& parent, Vec2 position,
                       Vec2 size, const std::string& text, float fontSize, bool bold, Color color,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    return ui::Label(ui::Rect(world, name, parent, CENTRE, position, size), text, fontSize, bold,
                     color, alignment);
}

// Slides down from above the canvas over the shadow, and back up.
const PopupAnimationConfigures LEADERBOARD_MOTION{
    {0.0f, 1900.0f}, {0.0f, 0.0f}, engine::Ease::OutBack, engine::Ease::InBack, 0.7f, 0.25f};

// Rows exist for this many entries; SetRows shows no entry past the last of them.
constexpr int LIST_ROWS = 11;
// The distance from one row's centre to the next. A row itself is 6 units lower, 70 of 76, which
// leaves a gap between neighbours.
constexpr float ROW_HEIGHT = 76.0f;

} // namespace

void BuildLeaderboardPopup(World& world, Transform& canvas) {
    const engine::SpriteLibrary& sprites = GameSprites::Get();
    GameObject* root = world.CreateUIObject(LeaderboardPopup::SCREEN_NAME, &canvas);
    root->rectTransform()->Stretch();
    root->AddComponent<engine::CanvasGroup>();
    // The root covers the whole canvas, so this dark, partly transparent image is the shadow
    // behind the panel.
    root->AddComponent<engine::ui::Image>()->color = Color{0.02f, 0.03f, 0.09f, 0.72f};
    auto* popup = root->AddComponent<LeaderboardPopup>();
    popup->layerPriority = ScreenMgr::LayerPriority::Popup;
    // The popup keeps a pointer, so the motion must outlive it; a constant at namespace scope
    // does.
    popup->configures = &LEADERBOARD_MOTION;

    GameObject* content = Panel(world, "Content", root->transform(), {0, 0}, {920, 1380}, PANEL);
    popup->popupContent = content;
    GameObject* badge =
        ui::Rect(world, "Badge", content->transform(), {0.5f, 1.0f}, {0, 0}, {170, 170});
    // The badge and its icon are decoration: with raycastTarget off they take no pointer hits.
    ui::Picture(badge, sprites.Get("circle"), GOLD)->raycastTarget = false;
    GameObject* badgeIcon = ui::Rect(world, "Icon", badge->transform(), CENTRE, {0, 0}, {96, 96});
    ui::Picture(badgeIcon, sprites.Get("icon_leaderboard"), Color::White())->raycastTarget = false;
    // Translators: the title of the list of best scores; one line of about 16 characters.
    Text(world, "Title", content->transform(), {0, 520}, {860, 100}, engine::Tr("Leaderboard"), 76,
         true, Color::White());

    GameObject* list = Panel(world, "List", content->transform(), {0, -10}, {840, 900}, CARD);
    // Centres the evenly spaced rows on the list: 10 steps of 76 make 760, so the first row sits
    // at y = 380 and the sixth at 0.
    const float top = (LIST_ROWS - 1) * ROW_HEIGHT * 0.5f;
    // The last row is set 8 units further down, apart from the others: 380 - 760 - 8 = -388. Its
    // lower edge at -423 is still inside the list, whose lower edge is at -450.
    for (int i = 0; i < LIST_ROWS; ++i) {
        const float y =
            top - static_cast<float>(i) * ROW_HEIGHT - (i == LIST_ROWS - 1 ? 8.0f : 0.0f);
        GameObject* row = ui::Rect(world, "Row" + std::to_string(i + 1), list->transform(), CENTRE,
                                   {0, y}, {800, ROW_HEIGHT - 6});
        LeaderboardPopup::Row entry;
        entry.root = row;
        // The marker is the row's own background picture, off until SetRows finds that the row is
        // the player's. It is added to the row before the labels.
        auto* marker = ui::Picture(row, sprites.Get("panel"), BLUE.WithAlpha(0.38f), true);
        marker->raycastTarget = false;
        marker->SetEnabled(false);
        entry.marker = marker;
        entry.rank = Text(world, "Rank", row->transform(), {-330, 0}, {100, 60}, "", 38, true, GOLD,
                          engine::TextAnchor::MiddleRight);
        entry.player = Text(world, "Player", row->transform(), {-40, 0}, {440, 60}, "", 38, false,
                            Color::White(), engine::TextAnchor::MiddleLeft);
        // A name is as long as its owner made it (32 bytes at most): it may shrink further.
        entry.player->minSizeRatio = 0.55f;
        entry.score = Text(world, "Score", row->transform(), {270, 0}, {220, 60}, "", 38, true,
                           Color::White(), engine::TextAnchor::MiddleRight);
        // Hidden until SetRows has an entry for it, so an unfilled row never shows blank labels.
        row->SetActive(false);
        // The index in m_Rows is the index of the entry shown, so rows must be added from top to
        // bottom.
        popup->m_Rows.push_back(entry);
    }
    // Translators: shown in the leaderboard's list while it holds no score; one line of about
    // 30 characters.
    popup->m_EmptyText = Text(world, "Empty", list->transform(), {0, 0}, {800, 80},
                              engine::Tr("No scores yet"), 44, false, LABEL);

    GameObject* close =
        Panel(world, "LeaderboardCloseButton", content->transform(), {0, -580}, {400, 124}, GREEN);
    // Translators: the button that closes the leaderboard; about 10 characters.
    Text(world, "Label", close->transform(), {0, 4}, {380, 110}, engine::Tr("Close"), 54, true,
         Color::White());
    auto* closeButton = close->AddComponent<engine::Button>();
    closeButton->focusStart = true;
    // The listener holds a Ref, not the bare pointer, and tests it, so a click that arrives when
    // the popup is gone does nothing.
    closeButton->AddListener([ref = engine::Ref<LeaderboardPopup>(popup)] {
        if (ref)
            ref->Close();
    });
    close->AddComponent<ScreenMgr::CancelTrigger>();
    popup->m_CloseButton = closeButton;
    // The close button is the target for both cancelling and the default selection, as it is the
    // one control in the popup.
    popup->cancelSelection = closeButton;
    popup->defaultSelection = closeButton;

    // The overlay gets a game object of its own, outside the popup's tree, so its life does not
    // hang on the popup being active.
    auto* overlay =
        world.CreateGameObject("LeaderboardOverlay")->AddComponent<LeaderboardOverlay>();
    overlay->m_Popup = popup;
    // The canvas's own object must carry the ScreenManager, because the overlay opens the popup
    // through it.
    overlay->m_ScreenManager = canvas.gameObject().GetComponent<ScreenMgr::ScreenManager>();
}

} // namespace Orvo::app
