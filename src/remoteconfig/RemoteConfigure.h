// The game's client of the remote configuration service: one fetch per launch, the ad unit
// identifiers and notification documents copied into the preference store after a successful
// fetch, the identifier look-ups of the ad manager, and the two cross-promotion tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/InterstitialType.h"
#include "foundation/Singleton.h"
#include "platform/services/RemoteConfig.h"
#include "remoteconfig/GameAdsRemoteData.h"

namespace engine {
class HttpClient;
}

namespace Orvo {

// Declares the build settings read here: the remote address, the built-in ad identifiers
// and the tiles' default icon address and store link.
void DeclareRemoteConfigSettings();

class RemoteConfigure : public Singleton<RemoteConfigure> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.RemoteConfigure";
    static constexpr const char* DEFAULT_GAME_ADS_NAME = "Tilvara";
    static constexpr std::size_t ICON_MAX_BYTES = 2u << 20;
    static constexpr double ICON_TIMEOUT_SECONDS = 10.0;

    RemoteConfigure();
    ~RemoteConfigure() override;

    // Resets the tiles and starts the one fetch of this launch.
    void Initialize();
    void FetchData();
    // The fetch's continuation, on the main thread: logs the outcome, saves and updates the
    // tiles after a success, and starts the icon downloads whatever the outcome.
    void FetchComplete(const engine::FetchResult& fetchTask);
    // Copies the five identifiers and two documents into the preference store, then saves.
    void SaveRemoteData();

    static std::string GetInterstitialKeyByType(InterstitialType type);
    std::string GetRemoteInterstitialIdByType(InterstitialType type) const;
    std::string GetLocalInterstitialIdByType(InterstitialType type) const;
    static std::string GetBannerKey();
    std::string GetRemoteBannerId() const;
    std::string GetLocalBannerId() const;

    GameAdsRemoteData GetGameAds1() const { return m_GameAdsData1; }
    GameAdsRemoteData GetGameAds2() const { return m_GameAdsData2; }
    engine::Sequence DoLoadGameAds1Texture();
    engine::Sequence DoLoadGameAds2Texture();

    bool hasFetched() const { return m_HasFetched; }

protected:
    void ReleaseFields() override;

private:
    engine::Sequence DoLoadGameAdsTexture(int tile);
    GameAdsRemoteData& Tile(int tile) { return tile == 1 ? m_GameAdsData1 : m_GameAdsData2; }
    void ReadGameAdsFromRemote();
    std::string GetRemoteString(const std::string& key) const;
    engine::HttpClient& Http();

    GameAdsRemoteData m_GameAdsData1;
    GameAdsRemoteData m_GameAdsData2;
    bool m_HasFetched = false;
    // Bumped by Initialize, so a fetch or download of an earlier one changes nothing.
    uint64_t m_Generation = 0;
    std::unique_ptr<engine::HttpClient> m_Http;
};

} // namespace Orvo
