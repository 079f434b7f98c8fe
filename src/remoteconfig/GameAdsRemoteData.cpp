/*
 * Decides whether a tile's store link may be opened, leaving http and https to HttpClient and
 * matching the market scheme without regard to case.
 */
#include "remoteconfig/GameAdsRemoteData.h"

#include <cctype>
#include <string_view>

#include "platform/services/Http.h"

namespace Orvo {

bool GameAdsRemoteData::CanOpenGameUrl() const {
    if (engine::HttpClient::IsHttpUrl(gameUrl))
        return true;
    constexpr std::string_view MARKET = "market://";
    // The bare scheme, 9 characters, is refused too.
    if (gameUrl.size() <= MARKET.size())
        return false;
    for (size_t i = 0; i < MARKET.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(gameUrl[i])) != MARKET[i])
            return false;
    return true;
}

} // namespace Orvo
