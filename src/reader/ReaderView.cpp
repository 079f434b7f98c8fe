/*
 * Takes a snapshot of the live game as plain values, in two passes that do not use each other's
 * results. ReadGame resets the game values, picks the scene, then passes the one GameManager to
 * ReadBoard, ReadTray and ReadHeld before it copies scores and tutorial progress. ReadScreen walks
 * the UI's graphics once and sorts them into pressable buttons and loose texts. Boxes from both
 * passes go through BoxOf, which turns bottom-up screen pixels into top-down ones. The manager,
 * board, spawner and score controller can each be missing, and the readers test for that.
 */
#include "reader/ReaderView.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ads/AdmobManager.h"
#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/Button.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/UIDrawOrder.h"
#include "platform/render/ui/Text.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"
#include "score/ScoreController.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"
#include "tutorial/TutorialController.h"

namespace Orvo::reader {
namespace {

constexpr std::string_view SOUND_BUTTON = "MenuSoundButton";
constexpr std::string_view PAUSE_BUTTON = "MenuPauseButton";

int16_t Pixels(float value) {
    return static_cast<int16_t>(std::clamp(std::lround(value), -30000l, 30000l));
}

// A rectangle in screen pixels (origin bottom left) as a box of the picture from its top.
Box BoxOf(engine::Rect r) {
    // The rectangle's upper edge is r.y + r.height above the bottom. On a screen 800 high, y 100
    // and height 50 give a top of 800 - 150 = 650.
    const float top = static_cast<float>(engine::Screen::height()) - (r.y + r.height);
    return {Pixels(r.x), Pixels(top), Pixels(r.width), Pixels(r.height)};
}

// Without a main camera the world x and y are passed on unchanged, so the result is then in world
// units.
engine::Vec2 ScreenPoint(engine::Vec3 world) {
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

engine::Rect Around(engine::Vec2 a, engine::Vec2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// 64-bit FNV-1a, relying on unsigned multiplication that wraps. The cast keeps bytes above 127, as
// in UTF-8 text, from being sign-extended into the upper bits where char is signed.
uint64_t Hash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// The first match wins, so the tests run from what is in front to what is behind. The quit popup
// and the rating come before the game-over screen: with both showing, the popup is reported. Play
// is what remains when nothing else matches. A new overlay has to be tested before the screens it
// can cover.
Scene SceneOf(GameManager& gm) {
    if (gm.state() == GameState::StartUp)
        return Scene::Loading;
    if (AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing())
        return Scene::Ad;
    if (const engine::GameServices* services = engine::Services::Current().gameServices;
        services && services->IsShowingUI())
        return Scene::Leaderboard;
    const GUIGameOver* gameOver = gm.guiGameOver();
    // The popup is reached through the game-over object, but that screen itself need not be
    // showing for Quit to be reported.
    if (const GUIQuit* quit = gameOver ? gameOver->m_QuitPopup.Get() : nullptr;
        quit && quit->isShown())
        return Scene::Quit;
    if (const GUIRating* rating = gm.m_Rating.Get(); rating && rating->isShown())
        return Scene::Rating;
    if (gameOver && gameOver->isShowing())
        return Scene::GameOver;
    if (const GUIHome* home = gm.guiHome(); home && home->isShowing())
        return Scene::Home;
    if (const MenuBar* menu = gm.m_MenuBar.Get(); menu && menu->isMenuShown())
        return Scene::Pause;
    return Scene::Play;
}

void ReadBoard(GameManager& gm, ReaderView& view) {
    view.cells.fill(EMPTY_CELL);
    Board* board = gm.board();
    if (!board)
        return;
    // The index runs along x first: the cell at x 3, y 2 lands at 3 + 8 * 2 = 19. A cell without
    // type data keeps the EMPTY_CELL filled in above.
    for (int x = 0; x < BOARD_SIDE; ++x)
        for (int y = 0; y < BOARD_SIDE; ++y)
            if (const GridElement* cell = board->GetElement(x, y); cell && cell->typeData())
                view.cells[static_cast<size_t>(x + BOARD_SIDE * y)] =
                    static_cast<int8_t>(cell->typeData()->type);
    const GridElement* topLeft = board->GetElement(0, BOARD_SIDE - 1);
    const GridElement* bottomRight = board->GetElement(BOARD_SIDE - 1, 0);
    if (topLeft && bottomRight) {
        // The two centres lie seven cell steps apart on each axis, hence the factor 0.5 / 7 for
        // half a cell. Centres at x 40 and 390 give a half of 25, so the box runs from 15 to 415,
        // eight cells of 50.
        const engine::Vec2 a = ScreenPoint(topLeft->transform().position());
        const engine::Vec2 b = ScreenPoint(bottomRight->transform().position());
        // The centres of the corner cells, and half a cell beyond them.
        const engine::Vec2 half = (b - a) * (0.5f / static_cast<float>(BOARD_SIDE - 1));
        const engine::Vec2 low{std::min(a.x, b.x) - std::fabs(half.x),
                               std::min(a.y, b.y) - std::fabs(half.y)};
        const engine::Vec2 high{std::max(a.x, b.x) + std::fabs(half.x),
                                std::max(a.y, b.y) + std::fabs(half.y)};
        view.board = BoxOf(Around(low, high));
    }
}

void ReadTray(GameManager& gm, ReaderView& view) {
    BlockSpawner* spawner = gm.spawner();
    Board* board = gm.board();
    view.spawnedCount = spawner ? spawner->spawnedCount() : 0;
    for (int i = 0; i < SLOTS; ++i) {
        SlotView& slot = view.tray[static_cast<size_t>(i)];
        slot = {};
        if (!spawner)
            continue;
        // The box is read before the piece, so an empty slot can still tell where it is. With no
        // position, object or collider the box stays zero and the piece is read all the same.
        if (static_cast<size_t>(i) < spawner->m_SpawningPositions.size())
            if (engine::GameObject* area =
                    spawner->m_SpawningPositions[static_cast<size_t>(i)].Get())
                if (auto* collider = area->GetComponent<engine::BoxCollider2D>()) {
                    const engine::Rect bounds = collider->bounds();
                    slot.box = BoxOf(Around(
                        ScreenPoint({bounds.x, bounds.y, 0.0f}),
                        ScreenPoint({bounds.x + bounds.width, bounds.y + bounds.height, 0.0f})));
                }
        const Block* block = spawner->GetBlock(i);
        if (!block)
            continue;
        const auto& cells = block->relativeGridCoordinates();
        slot.cellCount = static_cast<uint8_t>(std::min<size_t>(cells.size(), MAX_PIECE_CELLS));
        std::copy_n(cells.begin(), slot.cellCount, slot.cells.begin());
        // A piece without type data is reported as Gray, since -1 would mean an empty slot.
        slot.type = static_cast<int8_t>(block->typeData() ? block->typeData()->type
                                                          : GridElementType::Gray);
        slot.fits = board && board->CheckIfAvailableForBlock(*block);
    }
}

void ReadHeld(GameManager& gm, ReaderView& view) {
    view.held = gm.draggedSlot();
    view.heldCount = 0;
    const BlockSpawner* spawner = gm.spawner();
    const Block* block = spawner && view.held >= 0 ? spawner->GetBlock(view.held) : nullptr;
    const Board* board = gm.board();
    if (!block || !board)
        return;
    // Current world positions are used, so the cells follow the drag. An element over x 2, y 5
    // gives 2 + 8 * 5 = 42; one over no cell still takes an entry, which keeps the entries in
    // element order.
    for (const engine::Transform* element : block->elements()) {
        if (view.heldCount >= MAX_PIECE_CELLS)
            break;
        const GridElement* cell = board->GetElementByWorldPosition(element->position());
        view.heldCells[view.heldCount++] =
            cell ? static_cast<int8_t>(cell->coordinate().x + BOARD_SIDE * cell->coordinate().y)
                 : OFF_BOARD;
    }
}

// The button a graphic belongs to, if any: the nearest working one above it, as a touch
// finds it.
engine::Button* ButtonAbove(const engine::Graphic& g) {
    // The climb starts at the graphic's own transform, so a button's own picture counts. A
    // disabled button is passed over and the search goes on to its parents.
    for (const engine::Transform* t = &g.transform(); t; t = t->parent())
        if (auto* button = t->gameObject().GetComponent<engine::Button>();
            button && button->isActiveAndEnabled())
            return button;
    return nullptr;
}

bool OnScreen(engine::Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < engine::Screen::width() && p.y < engine::Screen::height();
}

} // namespace

void ReadScreen(engine::World& world, ReaderView& view) {
    view.buttonCount = 0;
    view.textCount = 0;
    const bool soundOn = PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, 1) == 1;
    const GameManager* gm = GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
    const MenuBar* menu = gm ? gm->m_MenuBar.Get() : nullptr;
    // The play screen's two numbers are said as the scores; a button's words are its label.
    const ScoreController* score = gm ? gm->scoreController() : nullptr;
    const engine::ui::Text* scoreLabel = score ? score->m_CurrentScoreText.Get() : nullptr;
    const engine::ui::Text* bestLabel = score ? score->m_HighScoreText.Get() : nullptr;
    // One walk: a graphic under a button makes the button pressable (as a touch finds it), a
    // text elsewhere is one of the screen's texts.
    engine::UIDrawOrder::ForEachGraphic(world, [&](engine::Graphic& g,
                                                   const engine::Canvas& canvas) {
        // A graphic under an active button never becomes a text, even when the button fails the
        // tests below, so the caption of a non-interactable button is left out.
        engine::Button* button = ButtonAbove(g);
        if (!button) {
            auto* text = dynamic_cast<engine::ui::Text*>(&g);
            // A graphic that is not a Text leaves both text and rect null, so testing rect first
            // guards every later use of text.
            const engine::RectTransform* rect = text ? text->gameObject().rectTransform() : nullptr;
            if (!rect || text->text.empty() || view.textCount >= MAX_TEXTS || text == scoreLabel ||
                text == bestLabel || text->color.a <= 0.01f ||
                !OnScreen(canvas.CanvasToScreen(rect->CanvasRect().Center())) ||
                engine::CanvasGroup::EffectiveAlpha(text->gameObject()) <= 0.01f)
                return;
            view.texts[view.textCount++] = {text, Hash(text->text)};
            return;
        }
        const engine::GameObject* object = &button->gameObject();
        const engine::RectTransform* rect = object->rectTransform();
        // Touch tests are made on the graphic, while interactable and the rectangle belong to the
        // button. A button whose first graphic ignores touches can still be added by a later one.
        if (!g.raycastTarget || !button->interactable || !rect || view.buttonCount >= MAX_BUTTONS ||
            !engine::CanvasGroup::AllowsPointer(g.gameObject()))
            return;
        const auto end = view.buttons.begin() + view.buttonCount;
        if (std::any_of(view.buttons.begin(), end,
                        [object](const ButtonView& b) { return b.object == object; }))
            return;
        const engine::Rect area = rect->CanvasRect();
        const engine::Vec2 low = canvas.CanvasToScreen({area.x, area.y});
        const engine::Vec2 high =
            canvas.CanvasToScreen({area.x + area.width, area.y + area.height});
        if (!OnScreen((low + high) * 0.5f))
            return;
        ButtonView& b = view.buttons[view.buttonCount++];
        b.object = object;
        b.box = BoxOf({low.x, low.y, high.x - low.x, high.y - low.y});
        // The pause button gives 1 while the menu is shown and 0 when it is hidden or there is no
        // menu bar.
        b.pressed = object->name() == SOUND_BUTTON   ? (soundOn ? 1 : 0)
                    : object->name() == PAUSE_BUTTON ? (menu && menu->isMenuShown() ? 1 : 0)
                                                     : -1;
    });
}

void ReadGame(ReaderView& view) {
    // The reset comes before the manager test, so without a GameManager the scene reads as None
    // and the scores as 0.
    view.scene = Scene::None;
    view.state = GameState::StartUp;
    view.boardShown = false;
    view.cells.fill(EMPTY_CELL);
    view.tray = {};
    view.spawnedCount = view.score = view.best = view.bestBeforeGame = 0;
    view.newBest = false;
    view.placed = 0;
    view.placing = false;
    view.praiseCount = 0;
    view.tutorialStep = 0;
    view.held = -1;
    view.heldCount = 0;
    if (!GameManager::s_InstanceExists())
        return;
    GameManager& gm = *GameManager::Instance();
    view.state = gm.state();
    view.scene = SceneOf(gm);
    // Uses the scene set just above. The board also counts as shown behind the pause menu, unless
    // the game hides it.
    view.boardShown =
        (view.scene == Scene::Play || view.scene == Scene::Pause) && !gm.boardHidden();
    ReadBoard(gm, view);
    ReadTray(gm, view);
    ReadHeld(gm, view);
    if (const ScoreController* score = gm.scoreController()) {
        view.score = score->currentScore();
        view.best = score->highScore();
        view.bestBeforeGame = score->bestBeforeGame();
        view.praiseCount = score->praiseCount();
    }
    view.newBest = gm.guiGameOver() && gm.guiGameOver()->showsNewBest();
    view.placed = gm.placedBlockCount();
    view.placing = gm.placingBlock();
    // A controller alone does not mean a running tutorial: without current tutorial data the step
    // stays 0.
    if (const TutorialController* tutorial = gm.tutorialController();
        tutorial && gm.currentTutorialData())
        view.tutorialStep = tutorial->currentStep();
}

} // namespace Orvo::reader
