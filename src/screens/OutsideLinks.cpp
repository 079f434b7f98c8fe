/*
 * Both presses play the click, log their event and end in OpenOutside, which marks the game's
 * screen type before the address opens and restores it if opening is refused.
 */
#include "screens/OutsideLinks.h"

#include "foundation/GameStatus.h"
#include "foundation/LogEvents.h"
#include "platform/core/Settings.h"
#include "platform/services/Links.h"
#include "remoteconfig/RemoteConfigure.h"
#include "screens/GUIRating.h"
#include "sound/SoundManager.h"

namespace ScreenLinks {

void OpenOutside(Orvo::ScreenType mark, const std::string& url) {
    Orvo::GameStatus* game = Orvo::GameStatus::Current();
    // Read before the mark overwrites it. Without a current game the address still opens, and this
    // NORMAL is never written back.
    const Orvo::ScreenType before = game ? game->screenType() : Orvo::ScreenType::NORMAL;
    if (game)
        game->SetScreenType(mark);
    if (!engine::OpenUrl(url) && game)
        game->SetScreenType(before);
}

std::string TileGameUrl(int tile) {
    Orvo::RemoteConfigure* remote = Orvo::RemoteConfigure::Instance();
    // Every number other than 1 yields the second tile's link.
    return tile == 1 ? remote->GetGameAds1().gameUrl : remote->GetGameAds2().gameUrl;
}

void PressPolicy(const char* eventName) {
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(eventName);
    OpenOutside(Orvo::ScreenType::POLICY,
                engine::Settings::GetString(Orvo::SETTING_PRIVACY_POLICY_URL));
}

void PressTile(const char* eventName, int tile) {
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(eventName);
    OpenOutside(Orvo::ScreenType::CLICKED_ADS, TileGameUrl(tile));
}

} // namespace ScreenLinks
