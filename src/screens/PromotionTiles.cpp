/*
 * Takes one decision for both tiles, applies it to the moved items and the groups, and fills the
 * tiles only when they show.
 */
#include "screens/PromotionTiles.h"

#include <utility>

#include "platform/core/Random.h"
#include "remoteconfig/RemoteConfigure.h"
#include "screens/ScreenAnimation.h"

namespace ScreenAnimation {

bool SetUpPromotionTiles(std::initializer_list<GUIMovementItem*> moved, PromotionTileSlot tile1,
                         PromotionTileSlot tile2) {
    Orvo::RemoteConfigure* remote = Orvo::RemoteConfigure::Instance();
    Orvo::GameAdsRemoteData ads1 = remote ? remote->GetGameAds1() : Orvo::GameAdsRemoteData{};
    Orvo::GameAdsRemoteData ads2 = remote ? remote->GetGameAds2() : Orvo::GameAdsRemoteData{};
    const float r = engine::Random::Effects::Value01();
    // r is drawn before this test, so a missing picture still uses up one value; 0.5 shows, 0.49
    // does not.
    const bool shown = ads1.texture && ads2.texture && r >= 0.5f;
    for (GUIMovementItem* item : moved)
        Place(item, shown);
    SetActive(tile1.group, shown);
    SetActive(tile2.group, shown);
    if (!shown)
        return false;
    // The slots' records change only past the return above; SetTile then reads them from there.
    tile1.shown = std::move(ads1);
    tile2.shown = std::move(ads2);
    SetTile(tile1.shown, tile1.image, tile1.name);
    SetTile(tile2.shown, tile2.image, tile2.name);
    return true;
}

} // namespace ScreenAnimation
