// One cross-promotion tile of the home and game-over screens: the promoted app's name, its
// icon's address and picture, and its store page. Handed out as a copy.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Image.h"

namespace Orvo {

struct GameAdsRemoteData {
    std::string name;
    std::string iconUrl;
    std::string gameUrl;
    // The downloaded icon; none until its download succeeds. Copies share the picture.
    std::shared_ptr<const engine::Image> texture;

    // Whether `gameUrl` may be opened: only http, https and market addresses are, since
    // the address comes from remote data.
    bool CanOpenGameUrl() const;
};

} // namespace Orvo
