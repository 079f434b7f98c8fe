/*
 * Fills a world with samples of the game's sprites, text styles, controls and a working popup.
 * BuildGallery makes the camera and canvas first, because the other builders hang their objects on
 * that canvas or place them in front of that camera. Canvas objects made later are drawn over
 * earlier ones, and the screen manager is moved to the end so that its popup covers everything
 * else on the canvas. The popup is built by a prefab and opened and closed by button listeners,
 * which hold checked references instead of raw pointers.
 */
#include "scenes/GalleryScene.h"

#include <string>

#include "content/Palette.h"
#include "content/SpriteLibrary.h"
#include "content/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/EventSystem.h"
#include "platform/pool/Prefab.h"
#include "platform/render/Button.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "screenmgr/CancelTrigger.h"
#include "screenmgr/GUIBasePopup.h"
#include "screenmgr/Guard.h"
#include "screenmgr/ScreenManager.h"

namespace Orvo::app {
namespace {

using namespace palette;

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::World;

// The gallery's labels are flat: no drop shadow.
engine::ui::Text* AddText(GameObject* go, const std::string& text, float size, bool bold,
                          Color color,
                          engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    // The final false turns the shadow off. A caller that wants one sets it on the text returned
    // here.
    return ui::Label(go, text, size, bold, color, alignment, false);
}

// Lays the sprites out in rows of six, in the order the library names them, each on a card with
// its name below. The number of rows grows with the library; nothing here limits it.
void BuildSpriteGrid(World& world, Transform& canvas, const engine::SpriteLibrary& library) {
    constexpr int COLUMNS = 6;
    constexpr float CELL_W = 170.0f;
    constexpr float CELL_H = 196.0f;
    constexpr float TOP = 190.0f;
    // Six cells of 170 take 1020 of the 1080 units, which leaves 30 at each side. The first
    // column's centre is then 30 + 85 = 115 from the left edge.
    const float left = (1080.0f - COLUMNS * CELL_W) * 0.5f + CELL_W * 0.5f;
    int index = 0;
    for (const std::string& name : library.names()) {
        // Index 7, for example, is column 1 of row 1 and gets the centre (-255, -456); index 0
        // gets (-425, -260).
        int col = index % COLUMNS;
        int row = index / COLUMNS;
        ++index;
        // Cards are centred on the canvas, which is always 1080 wide with the width matched.
        Vec2 centre{left + static_cast<float>(col) * CELL_W - 540.0f,
                    -TOP - static_cast<float>(row) * CELL_H - 70.0f};
        GameObject* card =
            ui::Rect(world, "Card_" + name, canvas, {0.5f, 1.0f}, centre, {150, 150});
        ui::Picture(card, library.Get("panel"), CARD, true);
        GameObject* picture =
            ui::Rect(world, name, card->transform(), {0.5f, 0.5f}, {0, 0}, {116, 116});
        // The card behind is this same sprite in the card colour, so the sample is tinted blue and
        // made wider to stand out from it.
        if (name == "panel") {
            picture->rectTransform()->sizeDelta = {124, 84};
            ui::Picture(picture, library.Get(name), BLUE, true);
        } else if (name == "white") {
            picture->rectTransform()->sizeDelta = {56, 56};
            ui::Picture(picture, library.Get(name), Color::White());
        } else {
            ui::Picture(picture, library.Get(name), Color::White());
        }
        // Hangs below the card's bottom edge. A row is 196 high and a card 150, so the 30-high
        // label fits in the gap of 46 with 7 units above it and 9 below.
        GameObject* label = ui::Rect(world, "Label_" + name, card->transform(), {0.5f, 0.0f},
                                     {0, -22}, {CELL_W, 30});
        AddText(label, name, 20, false, LABEL);
    }
}

// Everything here is anchored to the canvas's bottom edge, so the heights count upwards and a
// taller canvas leaves the group at the bottom.
void BuildControls(World& world, Transform& canvas, const engine::SpriteLibrary& library) {
    // The three lines are 960 wide and left-aligned, so they share a left edge. Their boxes span
    // 800 to 840, 732 to 792 and 635 to 725; a larger font needs these heights reworked.
    GameObject* small = ui::Rect(world, "TextSmall", canvas, {0.5f, 0.0f}, {0, 820}, {960, 40});
    AddText(small, "Small text, 28 units", 28, false, LABEL, engine::TextAnchor::MiddleLeft);
    GameObject* medium = ui::Rect(world, "TextMedium", canvas, {0.5f, 0.0f}, {0, 762}, {960, 60});
    AddText(medium, "Medium text, 44 units", 44, false, Color::White(),
            engine::TextAnchor::MiddleLeft);
    GameObject* large = ui::Rect(world, "TextLarge", canvas, {0.5f, 0.0f}, {0, 680}, {960, 90});
    auto* largeText =
        AddText(large, "Large bold 72", 72, true, GOLD, engine::TextAnchor::MiddleLeft);
    largeText->shadow = true;

    // Spans -440 to -20 across, and the outlined text beside it 20 to 440, which leaves a gap of
    // 40 between them.
    GameObject* button =
        ui::Rect(world, "GalleryButton", canvas, {0.5f, 0.0f}, {-230, 540}, {420, 130});
    ui::Picture(button, library.Get("panel"), GREEN, true);
    button->AddComponent<engine::Button>()->AddListener(
        [] { engine::Log::Debug("Gallery button pressed"); });
    // A child of the button, so it moves and scales with it.
    GameObject* buttonLabel =
        ui::Rect(world, "Label", button->transform(), {0.5f, 0.5f}, {0, 4}, {400, 110});
    auto* labelText = AddText(buttonLabel, "Press me", 50, true, Color::White());
    labelText->shadow = true;
    labelText->shadowColor = Color{0.1f, 0.35f, 0.15f, 0.6f};

    GameObject* outlined =
        ui::Rect(world, "TextOutlined", canvas, {0.5f, 0.0f}, {230, 540}, {420, 130});
    auto* outlinedText = AddText(outlined, "Outlined 56", 56, true, Color::White());
    outlinedText->outline = true;
    outlinedText->outlineWidth = 3.0f;
    outlinedText->outlineColor = RED;

    // The bar reaches from -470 to 330, and its label, 140 wide around 420, starts at 350.
    GameObject* bar = ui::Rect(world, "FillBar", canvas, {0.5f, 0.0f}, {-70, 420}, {800, 56});
    ui::Picture(bar, library.Get("panel"), Color::FromHex(0x0F1230), true);
    // As large as the bar itself: the half-full look comes from fillAmount and not from the width.
    // The "50 %" label is fixed text, so the two have to be changed together.
    GameObject* fill = ui::Rect(world, "Fill", bar->transform(), {0.5f, 0.5f}, {0, 0}, {800, 56});
    auto* fillImage = ui::Picture(fill, library.Get("panel"), Color::FromHex(0xF7922F), true);
    fillImage->fillAmount = 0.5f;
    GameObject* percent = ui::Rect(world, "FillLabel", canvas, {0.5f, 0.0f}, {420, 420}, {140, 56});
    AddText(percent, "50 %", 40, true, Color::White());
}

// Two board rows in world units: one cell is one unit, 80 pixels on a 1280-pixel screen.
void BuildWorldTiles(World& world, const engine::SpriteLibrary& library) {
    // Captures by reference, which holds because it is called only inside this function.
    auto place = [&](const std::string& sprite, Vec2 at, int order, float rotation = 0.0f) {
        GameObject* go = world.CreateGameObject(sprite);
        go->transform().localPosition = {at.x, at.y, 0};
        go->transform().localRotation = rotation;
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->sprite = library.Get(sprite);
        sr->sortingOrder = order;
        return go;
    };
    for (int i = 0; i < 8; ++i) {
        // Eight columns centred on x = 0, from -3.5 to 3.5. The empty cells have order 0 and the
        // tiles order 1, so a tile covers its cell.
        float x = -3.5f + static_cast<float>(i);
        place("cell_empty", {x, -5.55f}, 0);
        place("cell_empty", {x, -6.65f}, 0);
        // Columns 1, 4 and 7 stay without a tile, so that the empty cell can be seen too.
        if (i % 3 != 1)
            place(engine::SpriteLibrary::TileName(i), {x, -5.55f}, 1);
    }
    // Fills the odd columns of the lower row, up to tile 7. The turned tile goes to column 2 and
    // the hand to column 4, both left free here; the hand's order 5 puts it above the tiles.
    for (int i = 1; i <= 7; i += 2)
        place(engine::SpriteLibrary::TileName(i), {-3.5f + static_cast<float>(i), -6.65f}, 1);
    place("tile_2", {-1.5f, -6.65f}, 1, 15.0f);
    place("hand", {0.5f, -6.35f}, 5);
}

// Closes `popup` when it is the manager's current screen; a failure is logged, never thrown.
void ClosePopup(const engine::Ref<GUIBasePopup>& popup) {
    ScreenMgr::RunGuarded("Gallery popup", [&popup] {
        // The popup may be gone by the time a button calls this, so the reference is tested before
        // it is used. Hide takes no argument, and the comparison with Current keeps a late press
        // from hiding some other screen.
        ScreenMgr::ScreenManager* manager = popup ? popup->screenManager.Get() : nullptr;
        if (manager && manager->Current == popup.Get())
            manager->Hide();
    });
}

// Slides in from well above the canvas, so that none of the panel shows before it moves.
const PopupAnimationConfigures GALLERY_POPUP_MOTION{
    {0.0f, 1500.0f}, {0.0f, 40.0f}, engine::Ease::OutBack, engine::Ease::InBack, 0.7f, 0.25f};

// The demonstration popup: a full-screen shadow, and a rounded panel with a star badge, a
// title, a message, a close icon and an OK button.
GameObject* BuildGalleryPopup(World& world, Transform* parent) {
    // Fetched here because a prefab's build function receives only the world and the parent.
    const engine::SpriteLibrary& library = engine::SpriteLibrary::Default();
    GameObject* root = world.CreateUIObject(GALLERY_POPUP, parent);
    root->rectTransform()->Stretch();
    root->AddComponent<engine::CanvasGroup>();
    // The shadow: the image on the popup's own object, faded in to its designer alpha.
    auto* shadow = root->AddComponent<engine::ui::Image>();
    shadow->color = Color{0.02f, 0.03f, 0.09f, 0.62f};
    auto* popup = root->AddComponent<GUIBasePopup>();
    root->AddComponent<ScreenMgr::CancelTrigger>();
    popup->layerPriority = ScreenMgr::LayerPriority::Popup;
    // Stored as a pointer, so the settings have to live as long as any popup made from them; a
    // namespace constant does.
    popup->configures = &GALLERY_POPUP_MOTION;

    // Built at the place where the slide ends, so the layout can be read as it looks at rest.
    GameObject* content = ui::Rect(world, "Content", root->transform(), {0.5f, 0.5f},
                                   GALLERY_POPUP_MOTION.endPos, {840, 700});
    popup->popupContent = content;
    ui::Picture(content, library.Get("panel"), PANEL, true);
    // Spans 130 down to -300 in a panel that spans 350 to -350. The title, centred at 200 and 90
    // high, ends at 155 and so clears it by 25.
    GameObject* inner =
        ui::Rect(world, "Inner", content->transform(), {0.5f, 0.5f}, {0, -85}, {760, 430});
    ui::Picture(inner, library.Get("panel"), CARD, true);

    // Centred on the panel's top edge, so half of its 180 units rise above the panel.
    GameObject* badge =
        ui::Rect(world, "Badge", content->transform(), {0.5f, 1.0f}, {0, 0}, {180, 180});
    ui::Picture(badge, library.Get("circle"), GOLD);
    GameObject* star =
        ui::Rect(world, "Star", badge->transform(), {0.5f, 0.5f}, {0, 2}, {104, 104});
    ui::Picture(star, library.Get("icon_star"), Color::White());

    GameObject* title =
        ui::Rect(world, "Title", content->transform(), {0.5f, 1.0f}, {0, -150}, {760, 90});
    AddText(title, "Well done!", 70, true, Color::White())->shadow = true;
    GameObject* message =
        ui::Rect(world, "Message", inner->transform(), {0.5f, 0.5f}, {0, 78}, {720, 140});
    AddText(message, "This popup slid in over\nits shadow. OK slides it out.", 38, false, LABEL);

    // A centre 58 in from the corner and a half size of 36 leave 22 units to both edges.
    GameObject* close = ui::Rect(world, "GalleryPopupClose", content->transform(), {1.0f, 1.0f},
                                 {-58, -58}, {72, 72});
    ui::Picture(close, library.Get("icon_close"), LABEL);
    // The icon is the only image on this button, so it is the one that has to take the pointer.
    close->GetComponent<engine::ui::Image>()->raycastTarget = true;
    close->AddComponent<engine::Button>()->AddListener(
        [ref = engine::Ref<GUIBasePopup>(popup)] { ClosePopup(ref); });

    GameObject* ok =
        ui::Rect(world, "GalleryPopupOK", inner->transform(), {0.5f, 0.0f}, {0, 112}, {380, 124});
    ui::Picture(ok, library.Get("panel"), GREEN, true);
    auto* okButton = ok->AddComponent<engine::Button>();
    okButton->AddListener([ref = engine::Ref<GUIBasePopup>(popup)] { ClosePopup(ref); });
    ok->AddComponent<ScreenMgr::CancelTrigger>();
    GameObject* okLabel =
        ui::Rect(world, "Label", ok->transform(), {0.5f, 0.5f}, {0, 4}, {360, 110});
    auto* okText = AddText(okLabel, "OK", 54, true, Color::White());
    okText->shadow = true;
    okText->shadowColor = Color{0.1f, 0.35f, 0.15f, 0.6f};
    // Both selections name the OK button, so they can be set only once it exists.
    popup->cancelSelection = okButton;
    popup->defaultSelection = okButton;
    return root;
}

// The name given here is the one that the show button passes to AddPopup. The popup keeps this
// prefab's address, hence an object that lasts for the whole run.
const engine::Prefab GALLERY_POPUP_PREFAB{GALLERY_POPUP, BuildGalleryPopup};

// A screen manager over the whole canvas, drawn above the rest, with the popup registered,
// and the button that queues it.
void BuildScreens(World& world, Transform& canvas, const engine::SpriteLibrary& library) {
    GameObject* screens = world.CreateUIObject("ScreenManager", &canvas);
    screens->rectTransform()->Stretch();
    auto* manager = screens->AddComponent<ScreenMgr::ScreenManager>();
    // The instance is made under the manager right away, before anyone presses the button.
    GameObject* popup = GALLERY_POPUP_PREFAB.Instantiate(world, &screens->transform());
    popup->GetComponent<GUIBasePopup>()->prefab = &GALLERY_POPUP_PREFAB;

    // Takes the place of the last two cells in the fourth row of cards: x = 340 lies midway
    // between columns 4 and 5 (255 and 425), and row 3 is centred at -848. The grid therefore has
    // room for 22 sprites; a 23rd would share this spot.
    GameObject* show =
        ui::Rect(world, "GalleryShowPopup", canvas, {0.5f, 1.0f}, {340, -848}, {320, 150});
    ui::Picture(show, library.Get("panel"), BLUE, true);
    show->AddComponent<engine::Button>()->AddListener(
        [ref = engine::Ref<ScreenMgr::ScreenManager>(manager)] {
            // The inner function may borrow the reference, since it is run while the listener that
            // owns it is still active.
            ScreenMgr::RunGuarded("Gallery show popup", [&ref] {
                if (ref)
                    ref->AddPopup(GALLERY_POPUP, ScreenMgr::ScreenManager::PopupAction::NORMAL);
            });
        });
    GameObject* label =
        ui::Rect(world, "Label", show->transform(), {0.5f, 0.5f}, {0, 4}, {300, 130});
    auto* text = AddText(label, "Show popup", 44, true, Color::White());
    text->shadow = true;
    text->shadowColor = Color{0.05f, 0.25f, 0.45f, 0.6f};
    // The manager's UI selection needs an event system; scripted clicks go through it too.
    world.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
    // The button is drawn below the screen manager, so that the popup's shadow covers it.
    screens->transform().SetAsLastSibling();
}

} // namespace

void BuildGallery(World& world) {
    const engine::SpriteLibrary& library = engine::SpriteLibrary::Default();

    GameObject* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->SetTag(engine::Camera::MAIN_CAMERA_TAG);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // Half the visible height in world units. The view is 16 units high, which gives the 80 pixels
    // per unit that the world tiles are laid out for.
    camera->orthographicSize = 8.0f;
    camera->backgroundColor = NAVY;

    GameObject* canvasObject = world.CreateUIObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    Transform& canvas = canvasObject->transform();

    // Ends 145 below the top edge; the first row of cards starts at 185.
    GameObject* title = ui::Rect(world, "Title", canvas, {0.5f, 1.0f}, {0, -90}, {1000, 110});
    auto* titleText = AddText(title, "Tilvara sprites", 68, true, Color::White());
    titleText->shadow = true;

    BuildSpriteGrid(world, canvas, library);
    BuildControls(world, canvas, library);
    BuildWorldTiles(world, library);
    BuildScreens(world, canvas, library);
}

} // namespace Orvo::app
