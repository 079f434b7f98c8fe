/*
 * Reads the live state of the screens and writes it into a JSON document that the two functions
 * fill side by side. Both put their flags in the shared "screens" object, which whichever runs
 * first creates. With no world or game manager the lookups give null, and the flags that depend on
 * them are written as false instead of being left out.
 */
#include "harness/ScreensDocument.h"

#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "leaderboard/LeaderboardPopup.h"
#include "platform/core/World.h"
#include "platform/services/Links.h"
#include "platform/services/Services.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"

namespace Orvo::app {

using engine::World;

void DescribeMenuAndPopups(nlohmann::json& doc) {
    // With nothing stored the sound counts as on; a stored value other than 1 reads as off.
    doc["soundOn"] = PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, 1) == 1;
    const engine::Links* links = engine::Services::Current().links;
    doc["openedUrls"] = links ? nlohmann::json(links->openedUrls()) : nlohmann::json::array();
    World* world = World::Current();
    const MenuBar* menu = world ? world->FindObjectOfType<MenuBar>(true) : nullptr;
    const GUIRating* rating = world ? world->FindObjectOfType<GUIRating>(true) : nullptr;
    const GUIQuit* quit = world ? world->FindObjectOfType<GUIQuit>(true) : nullptr;
    nlohmann::json& screens = doc["screens"];
    screens["rating"] = rating && rating->isShown();
    screens["quit"] = quit && quit->isShown();
    screens["pauseMenu"] = menu && menu->isMenuShown();
}

void DescribeHomeAndGameOver(nlohmann::json& doc) {
    // Instance() is asked for only once one exists, so describing the state does not depend on a
    // running game.
    GameManager* manager = GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
    const GUIHome* home = manager ? manager->guiHome() : nullptr;
    const GUIGameOver* gameOver = manager ? manager->guiGameOver() : nullptr;
    doc["screens"]["home"] = home && home->isShowing();
    doc["screens"]["gameOver"] = gameOver && gameOver->isShowing();
    doc["newBest"] = gameOver && gameOver->showsNewBest();
    const World* world = World::Current();
    const LeaderboardPopup* popup =
        world ? world->FindObjectOfType<LeaderboardPopup>(true) : nullptr;
    doc["screens"]["leaderboard"] = popup && popup->gameObject().activeInHierarchy();
    // Without a manager this reads as NORMAL, so that value alone does not prove that a game is
    // up.
    doc["screenType"] = ToString(manager ? manager->screenType() : ScreenType::NORMAL);
}

} // namespace Orvo::app
