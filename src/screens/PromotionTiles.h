// The two cross-promotion tiles of the home and game-over screens. Each show draws once from
// the game's random source: the tiles appear on half of the shows, and only when both
// pictures are loaded. The screen's other items move to the places that make room for them.
#pragma once

#include <initializer_list>

#include "platform/core/GameObject.h"
#include "platform/render/ui/RawImage.h"
#include "platform/render/ui/Text.h"
#include "remoteconfig/GameAdsRemoteData.h"
#include "screens/GUIMovementItem.h"

namespace ScreenAnimation {

// One tile's designer references, and the record it shows (kept while the screen is up).
struct PromotionTileSlot {
    const engine::Ref<engine::GameObject>& group;
    const engine::Ref<engine::ui::RawImage>& image;
    const engine::Ref<engine::ui::Text>& name;
    Orvo::GameAdsRemoteData& shown;
};

// Decides whether the tiles show this time, places `moved` for it, and fills both tiles when
// they show. Returns whether they do.
bool SetUpPromotionTiles(std::initializer_list<GUIMovementItem*> moved, PromotionTileSlot tile1,
                         PromotionTileSlot tile2);

} // namespace ScreenAnimation
