#include "screens/OutsideLinks.h"

#include "game/GameManager.h"
#include "platform/services/Links.h"
#include "remoteconfig/RemoteConfigure.h"

namespace ScreenLinks {

void OpenOutside(Orvo::ScreenType mark, const std::string& url) {
    Orvo::GameManager* manager = Orvo::GameManager::Instance();
    const Orvo::ScreenType before = manager->screenType();
    manager->SetScreenType(mark);
    if (!engine::OpenUrl(url))
        manager->SetScreenType(before);
}

std::string TileGameUrl(int tile) {
    Orvo::RemoteConfigure* remote = Orvo::RemoteConfigure::Instance();
    return tile == 1 ? remote->GetGameAds1().gameUrl : remote->GetGameAds2().gameUrl;
}

} // namespace ScreenLinks
