#include "harness/StateDocument.h"

#include <span>

#include "ads/AdmobManager.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "harness/ScreensDocument.h"
#include "input/ActionInput.h"
#include "notifications/NotificationController.h"
#include "platform/core/Log.h"
#include "platform/core/Motion.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/services/Facebook.h"
#include "platform/services/Firebase.h"
#include "platform/services/Services.h"
#include "platform/text/Locale.h"
#include "scenes/GameData.h"
#include "score/ScoreController.h"
#include "screenmgr/ScreenManagerState.h"
#include "tutorial/TutorialController.h"

namespace Orvo::app {
namespace {

// Starts from an explicit array so that no cells give [] rather than null. Cells (0,0) and (1,0)
// give [[0,0],[1,0]].
nlohmann::json Cells(std::span<const GridCoordinate> cells) {
    nlohmann::json out = nlohmann::json::array();
    for (const GridCoordinate& c : cells)
        out.push_back({c.x, c.y});
    return out;
}

// What the keyboard and gamepads hold and where their focus ring is.
nlohmann::json DescribeKeys(engine::World& world) {
    // The defaults put all five keys in the result even when the world has no ActionInput, so a
    // reader can index them without testing for them.
    nlohmann::json out = {{"held", nullptr},
                          {"cell", nullptr},
                          {"cells", nlohmann::json::array()},
                          {"focus", nullptr},
                          {"ring", false}};
    const ActionInput* keys = world.FindObjectOfType<ActionInput>();
    if (!keys)
        return out;
    // Slot 0 is a real slot, so a negative number is what means nothing is held.
    if (keys->heldSlot() >= 0) {
        out["held"] = keys->heldSlot();
        // A block can be held without a cell to report; "cell" then stays null while "held" has
        // its slot.
        if (const std::optional<GridCoordinate> cell = keys->heldCell())
            out["cell"] = {cell->x, cell->y};
        std::vector<GridCoordinate> cells;
        keys->HeldCells(cells);
        out["cells"] = Cells(cells);
    }
    // ActionInput answers an empty target while its ring is hidden, and its LateUpdate hides the
    // ring during a hold, so a held block normally comes with a null "focus".
    const FocusTarget focus = keys->focus();
    // The button is tested first, and its reference can come back null; only then is the slot
    // looked at, so "focus" names one or the other, not both.
    if (const engine::Button* button = focus.button.Get())
        out["focus"] = {{"button", button->gameObject().name()}};
    else if (focus.slot >= 0)
        out["focus"] = {{"slot", focus.slot}};
    out["ring"] = keys->ringShown();
    return out;
}

// The instance is tested before it is fetched. "keyboard" and "blockKinds" are written here too,
// so they are also absent when there is no game manager.
void AddGame(nlohmann::json& doc, engine::World& world) {
    if (!GameManager::s_InstanceExists())
        return;
    GameManager* gm = GameManager::Instance();
    doc["state"] = ToString(gm->state());
    doc["taskState"] = ToString(gm->taskState());
    // The rules' state is the model's: a placement under way shows in it at once.
    Board* board = gm->board();
    // The model gives its board as JSON text. Parsing it nests the board as a structure instead of
    // a quoted string; text that isn't valid JSON would throw here.
    doc["board"] =
        board ? nlohmann::json::parse(board->model().GetBoardData()) : nlohmann::json::object();
    // Cells showing a dragged block's preview (its landing cells, the lines it completes).
    nlohmann::json highlighted = nlohmann::json::array();
    // These states come from the scene's cells, not from the model. The board test in the outer
    // condition stops both loops before GetElement could be called on null.
    for (int x = 0; board && x < Board::GRID_SIZE; ++x)
        for (int y = 0; y < Board::GRID_SIZE; ++y)
            if (const GridElement* cell = board->GetElement(x, y);
                cell && (cell->state() == GridElementState::EMPTY_HIGHLIGHT ||
                         cell->state() == GridElementState::FILLED_HIGHLIGHT))
                highlighted.push_back({x, y});
    doc["highlightedCells"] = std::move(highlighted);
    nlohmann::json tray = nlohmann::json::array();
    BlockSpawner* spawner = gm->spawner();
    // One entry is written per slot, empty ones included, so the index in "tray" is the slot
    // number. With only the middle block placed, entry 1 has type -1 and no cells, and the third
    // block is still entry 2.
    for (int i = 0; i < BlockSpawner::SLOT_COUNT; ++i) {
        const rules::TraySlot* slot = spawner ? &spawner->model().slot(i) : nullptr;
        if (!slot || slot->empty()) {
            tray.push_back({{"id", ""}, {"type", -1}, {"cells", nlohmann::json::array()}});
            continue;
        }
        tray.push_back({{"id", slot->id},
                        {"type", static_cast<int>(slot->type)},
                        {"cells", Cells(spawner->model().cells(slot->kind))}});
    }
    doc["tray"] = std::move(tray);
    doc["spawnedCount"] = spawner ? spawner->spawnedCount() : 0;
    ScoreController* score = gm->scoreController();
    doc["score"] = score ? score->currentScore() : 0;
    doc["highScore"] = score ? score->highScore() : 0;
    doc["placedBlockCount"] = gm->placedBlockCount();
    doc["losingScore"] = gm->losingScore;
    doc["firebaseInitialized"] = gm->firebaseInitialized();
    TutorialController* tutorial = gm->tutorialController();
    doc["tutorialStep"] = tutorial ? tutorial->currentStep() : 0;
    // Indexing creates the "screens" object if it isn't there yet and adds to it if it is.
    doc["screens"]["tutorial"] = tutorial && tutorial->isShown();
    nlohmann::json kinds = nlohmann::json::array();
    const GameData& data = GameData::Get();
    // Shapes and spawn rules are two lists matched by index, so the loop ends with the shorter
    // one: five shapes and four rules would give four entries.
    for (size_t i = 0; i < data.kinds.size() && i < data.blocks.blocks.size(); ++i) {
        const BlockData& rule = data.blocks.blocks[i];
        kinds.push_back({{"id", rule.id},
                         {"cells", Cells(data.kinds[i].cells)},
                         {"availableFromSpawnCount", rule.availableFromSpawnCount},
                         {"limitCountOnARow", rule.limitCountOnARow},
                         {"isUniqueBlock", rule.isUniqueBlock}});
    }
    doc["blockKinds"] = std::move(kinds);
    doc["keyboard"] = DescribeKeys(world);
}

// The safe area in screen pixels (origin bottom left) and the anchors the canvas gave its
// "SafeArea" child for it (none before the play scene's canvas exists).
nlohmann::json DescribeSafeArea() {
    const engine::Rect area = engine::Screen::safeArea();
    nlohmann::json out = {{"screen", {engine::Screen::width(), engine::Screen::height()}},
                          {"rect", {area.x, area.y, area.width, area.height}}};
    const engine::Canvas* canvas = engine::Canvas::Main();
    // Without a main canvas or a "SafeArea" child, the anchor keys are left out rather than set to
    // null.
    const engine::Transform* safe = canvas ? canvas->transform().Find("SafeArea") : nullptr;
    // The cast below is unchecked, so it depends on this IsRect test.
    if (safe && safe->IsRect()) {
        const auto* rect = static_cast<const engine::RectTransform*>(safe);
        out["anchorMin"] = {rect->anchorMin.x, rect->anchorMin.y};
        out["anchorMax"] = {rect->anchorMax.x, rect->anchorMax.y};
    }
    return out;
}

} // namespace

nlohmann::json BuildStateDocument(engine::World& world) {
    nlohmann::json doc;
    const engine::FrameClock& clock = world.clock();
    doc["frame"] = clock.framesCompleted;
    // Seconds of game time since the scene loaded: loaded at 12.0 and now at 15.5 gives 3.5. It
    // starts again with each scene load.
    doc["time"] = clock.gameTime - clock.sceneLoadGameTime;
    doc["scene"] = world.activeSceneName();
    doc["reduceMotion"] = engine::Motion::Reduced();
    doc["language"] = engine::Locale::Current().code;
    engine::PrefsStore* prefs = engine::PrefsStore::Current();
    doc["prefs"] = prefs ? prefs->ToJson() : nlohmann::json::object();
    // Null means there is no error to report, or no preferences store. Both branches are made json
    // values because the conditional needs one common type.
    doc["saveError"] = prefs && !prefs->SaveError().empty() ? nlohmann::json(prefs->SaveError())
                                                            : nlohmann::json();
    doc["log"] = engine::Log::RecentLines();
    engine::Services& services = engine::Services::Current();
    nlohmann::json analytics = nlohmann::json::object();
    // A missing service gives an empty list, the same as one that has recorded no events.
    analytics["firebase"] =
        services.firebase ? nlohmann::json(services.firebase->events()) : nlohmann::json::array();
    analytics["facebook"] =
        services.facebook ? nlohmann::json(services.facebook->events()) : nlohmann::json::array();
    doc["analytics"] = std::move(analytics);
    AddGame(doc, world);
    DescribeMenuAndPopups(doc);
    DescribeHomeAndGameOver(doc);
    doc["notifications"] = DescribeNotifications();
    doc["screenManager"] = ScreenMgr::DescribeScreenManager();
    doc["ads"] = DescribeAds();
    const engine::InputSystem* input = engine::InputSystem::Current();
    doc["gamepads"] = input ? nlohmann::json(input->padNames()) : nlohmann::json::array();
    doc["safeArea"] = DescribeSafeArea();
    return doc;
}

} // namespace Orvo::app
