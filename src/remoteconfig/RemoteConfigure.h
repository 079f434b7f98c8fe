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
#include "platform/render/PictureCheck.h"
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
    // A tile shows its icon 180 units wide on a canvas 1080 units wide: 512 pixels a side
    // is that on a screen 3072 pixels wide, and the size of a store listing's icon. A
    // larger picture is refused rather than decoded at a size no tile shows.
    static constexpr int ICON_MAX_SIDE = 512;
    // More scans than any encoder writes (a progressive picture has about ten).
    static constexpr int ICON_MAX_JPEG_SCANS = 64;
    // What a decode of an icon within these limits takes many times over.
    static constexpr double ICON_DECODE_SECONDS = 1.0;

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
    // What a downloaded icon may be: checked from its header, then bounded while decoding.
    static engine::PictureLimits IconLimits();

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
