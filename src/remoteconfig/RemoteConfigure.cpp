/*
 * Fetches ad unit identifiers, notification texts and two cross-promotion tiles from the remote
 * configuration service, with saved and built-in values to fall back on. Initialize resets the
 * tiles and starts a fetch; its answer reaches FetchComplete, which on success saves the
 * identifiers and texts to the preferences and refills the tiles, then starts the icon downloads.
 * The GetLocal methods read those preferences, so they work without waiting for a fetch. A
 * generation number, raised by each Initialize, ties fetches and downloads to the run that began
 * them, and late answers from an earlier run are dropped.
 */
#include "remoteconfig/RemoteConfigure.h"

#include <optional>
#include <utility>

#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Settings.h"
#include "platform/services/Http.h"
#include "platform/services/Services.h"

namespace Orvo {
namespace {

constexpr const char* SETTING_REMOTE_CONFIG_URL = "remote_config_url";
constexpr const char* SETTING_BANNER_ID = "ads_banner_id";
constexpr const char* SETTING_GAME_ADS_ICON_URL = "game_ads_icon_url";
constexpr const char* SETTING_GAME_ADS_GAME_URL = "game_ads_game_url";

// The ad network's public sample units: they serve test ads only, so a build that is not
// given its own identifiers never shows real ads.
constexpr const char* SAMPLE_APP_ID = "ca-app-pub-3940256099942544~3347511713";
constexpr const char* SAMPLE_BANNER_ID = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* SAMPLE_INTERSTITIAL_ID = "ca-app-pub-3940256099942544/1033173712";

struct InterstitialKeys {
    InterstitialType type;
    const char* remoteKey;
    const std::string& prefsKey;
    const char* builtInSetting;
};

// One row per interstitial type: its remote key, the preference it is saved under and the setting
// behind that. A new type needs a row here and its own line in SaveRemoteData, which does not loop
// over this table. The setting names must match those in DeclareRemoteConfigSettings.
const InterstitialKeys INTERSTITIAL_KEYS[] = {
    {InterstitialType::LOST_FOCUS, "ads_backtoground_android",
     Consts::PREFS_ADS_FULL_BACKTOGROUND_ID, "ads_backtoground_id"},
    {InterstitialType::FIRST_ENTER_IN_GAME, "ads_gohome_android", Consts::PREFS_ADS_FULL_GOHOME_ID,
     "ads_gohome_id"},
    {InterstitialType::GAME_OVER, "ads_gameover_android", Consts::PREFS_ADS_FULL_GAMEOVER_ID,
     "ads_gameover_id"},
    {InterstitialType::PRESSED_BUTTON_HOME, "ads_home_android", Consts::PREFS_ADS_FULL_HOME_ID,
     "ads_home_id"},
};

// Gives null for a type that has no row, which callers must test for.
const InterstitialKeys* FindKeys(InterstitialType type) {
    for (const InterstitialKeys& keys : INTERSTITIAL_KEYS)
        if (keys.type == type)
            return &keys;
    return nullptr;
}

// Both tiles get the same built-in name and addresses. The picture is dropped too, so an icon from
// an earlier fetch does not stay beside the default name; copies already handed out keep their
// share of it.
void ResetToDefault(GameAdsRemoteData& tile) {
    tile.name = RemoteConfigure::DEFAULT_GAME_ADS_NAME;
    tile.iconUrl = engine::Settings::GetString(SETTING_GAME_ADS_ICON_URL);
    tile.gameUrl = engine::Settings::GetString(SETTING_GAME_ADS_GAME_URL);
    tile.texture.reset();
}

} // namespace

void DeclareRemoteConfigSettings() {
    using engine::Settings;
    Settings::Declare(SETTING_REMOTE_CONFIG_URL, "",
                      "address of the remote configuration (a JSON object of texts); empty: "
                      "no fetch is made and the game runs on saved or built-in values");
    Settings::Declare("ads_app_id", SAMPLE_APP_ID, "the ad network's application identifier");
    Settings::Declare(SETTING_BANNER_ID, SAMPLE_BANNER_ID,
                      "built-in banner ad unit, used until a remote fetch saves one");
    Settings::Declare("ads_gohome_id", SAMPLE_INTERSTITIAL_ID,
                      "built-in interstitial unit at the first entry into the game");
    Settings::Declare("ads_gameover_id", SAMPLE_INTERSTITIAL_ID,
                      "built-in interstitial unit after a lost game");
    Settings::Declare("ads_backtoground_id", SAMPLE_INTERSTITIAL_ID,
                      "built-in interstitial unit on coming back to the app");
    Settings::Declare("ads_home_id", SAMPLE_INTERSTITIAL_ID,
                      "built-in interstitial unit on the home button");
    Settings::Declare(SETTING_GAME_ADS_ICON_URL, "",
                      "icon address of the cross-promotion tiles until a remote fetch sets them "
                      "(http or https)");
    Settings::Declare(SETTING_GAME_ADS_GAME_URL, "",
                      "store link of the cross-promotion tiles until a remote fetch sets them");
}

// Defaulted here, where Http.h is included, because destroying m_Http needs the complete
// HttpClient type.
RemoteConfigure::RemoteConfigure() = default;
RemoteConfigure::~RemoteConfigure() = default;

void RemoteConfigure::Initialize() {
    // Raised before FetchData copies it, so the new fetch carries the new number. A fetch begun at
    // generation 4 finds 5 when it answers and is ignored, leaving the tiles reset below as they
    // are.
    ++m_Generation;
    ResetToDefault(m_GameAdsData1);
    ResetToDefault(m_GameAdsData2);
    m_HasFetched = false;
    FetchData();
}

void RemoteConfigure::FetchData() {
    Logger::d("Remote is fetching data...");
    engine::Ref<RemoteConfigure> self(this);
    const uint64_t generation = m_Generation;
    // The answer may come long after this call, so the callback tests self before it reads the
    // generation through it.
    auto complete = [self, generation](engine::FetchResult result) {
        if (self && self->m_Generation == generation)
            self->FetchComplete(result);
    };
    if (engine::RemoteConfig* service = engine::Services::Current().remoteConfig) {
        // The callback is moved away here, so this branch has to return before the code below uses
        // it.
        service->FetchAndActivate(std::move(complete));
        return;
    }
    // No service installed: the fetch fails as the service fails without a server.
    engine::FetchResult failed;
    failed.info.lastFetchStatus = engine::LastFetchStatus::Failure;
    failed.info.lastFetchFailureReason = engine::FetchFailureReason::Error;
    // Posting the failure sends it through the same callback as a real answer, with the same
    // generation test, and FetchComplete still runs.
    world().mainThread().Post([complete, failed] { complete(failed); });
}

// The task status is only logged. What happens to the data depends on info.lastFetchStatus alone,
// where only Success saves values and replaces the tiles.
void RemoteConfigure::FetchComplete(const engine::FetchResult& fetchTask) {
    switch (fetchTask.task) {
    case engine::FetchTaskStatus::Cancelled:
        Logger::d("Fetch canceled.");
        break;
    case engine::FetchTaskStatus::Faulted:
        Logger::d("Fetch encountered an error.");
        break;
    case engine::FetchTaskStatus::Completed:
        Logger::d("Fetch completed successfully!");
        break;
    }

    const engine::ConfigInfo& info = fetchTask.info;
    switch (info.lastFetchStatus) {
    case engine::LastFetchStatus::Pending:
        Logger::d("Latest Fetch call still pending.");
        break;
    case engine::LastFetchStatus::Failure:
        if (info.lastFetchFailureReason == engine::FetchFailureReason::Throttled)
            Logger::d("Fetch throttled until " + engine::Clock::FormatLocal(info.throttledEndTime));
        else if (info.lastFetchFailureReason == engine::FetchFailureReason::Error)
            Logger::d("Fetch failed for unknown reason");
        break;
    case engine::LastFetchStatus::Success:
        // The service activated the fetched values before it reported the task.
        Logger::d("Remote data loaded and ready (last fetch time " +
                  engine::Clock::FormatLocal(info.fetchTime) + ").");
        break;
    }

    if (info.lastFetchStatus == engine::LastFetchStatus::Success) {
        SaveRemoteData();
        ReadGameAdsFromRemote();
    }
    // Runs after a failed fetch too, when the addresses are still the built-in ones, and after a
    // success uses those just read. Both addresses must be set: if one is empty, neither icon is
    // downloaded.
    if (!m_GameAdsData1.iconUrl.empty() && !m_GameAdsData2.iconUrl.empty()) {
        StartSequence(DoLoadGameAds1Texture());
        StartSequence(DoLoadGameAds2Texture());
    }
    // Marks that an attempt has ended, whether it succeeded or not. The icons may still be on
    // their way.
    m_HasFetched = true;
}

// Writes to the same preference keys that the GetLocal methods read, which is how a fetched
// identifier reaches them. Save comes last so that it covers every value set above it.
void RemoteConfigure::SaveRemoteData() {
    PrefsUtils::SetString(Consts::PREFS_ADS_FULL_GOHOME_ID,
                          GetRemoteInterstitialIdByType(InterstitialType::FIRST_ENTER_IN_GAME));
    PrefsUtils::SetString(Consts::PREFS_ADS_FULL_GAMEOVER_ID,
                          GetRemoteInterstitialIdByType(InterstitialType::GAME_OVER));
    PrefsUtils::SetString(Consts::PREFS_ADS_FULL_BACKTOGROUND_ID,
                          GetRemoteInterstitialIdByType(InterstitialType::LOST_FOCUS));
    PrefsUtils::SetString(Consts::PREFS_ADS_FULL_HOME_ID,
                          GetRemoteInterstitialIdByType(InterstitialType::PRESSED_BUTTON_HOME));
    PrefsUtils::SetString(Consts::PREFS_ADS_BANNER_ID, GetRemoteBannerId());
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_CONTENTS,
                          GetRemoteString("notification_contents"));
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_TIMES, GetRemoteString("notification_times"));
    PrefsUtils::Save();
}

std::string RemoteConfigure::GetInterstitialKeyByType(InterstitialType type) {
    const InterstitialKeys* keys = FindKeys(type);
    return keys ? keys->remoteKey : "";
}

std::string RemoteConfigure::GetRemoteInterstitialIdByType(InterstitialType type) const {
    const std::string key = GetInterstitialKeyByType(type);
    return key.empty() ? std::string() : GetRemoteString(key);
}

// The built-in setting is passed as the default for a missing preference. Before any fetch has
// saved an identifier, GAME_OVER therefore gives the value of ads_gameover_id. A type without a
// row gives an empty text.
std::string RemoteConfigure::GetLocalInterstitialIdByType(InterstitialType type) const {
    const InterstitialKeys* keys = FindKeys(type);
    if (!keys)
        return "";
    return PrefsUtils::GetString(keys->prefsKey, engine::Settings::GetString(keys->builtInSetting));
}

std::string RemoteConfigure::GetBannerKey() {
    return "ads_banner_android";
}

std::string RemoteConfigure::GetRemoteBannerId() const {
    return GetRemoteString(GetBannerKey());
}

std::string RemoteConfigure::GetLocalBannerId() const {
    return PrefsUtils::GetString(Consts::PREFS_ADS_BANNER_ID,
                                 engine::Settings::GetString(SETTING_BANNER_ID));
}

engine::Sequence RemoteConfigure::DoLoadGameAds1Texture() {
    return DoLoadGameAdsTexture(1);
}

engine::Sequence RemoteConfigure::DoLoadGameAds2Texture() {
    return DoLoadGameAdsTexture(2);
}

// Starts the download, then suspends until the callback has filled the shared answer. The callback
// holds only that answer and not this object, so the callback and the sequence can end in either
// order.
engine::Sequence RemoteConfigure::DoLoadGameAdsTexture(int tile) {
    const uint64_t generation = m_Generation;
    auto answer = std::make_shared<std::optional<engine::PictureResult>>();
    // Two sets of limits apply: the request bounds the time and bytes of the download, IconLimits
    // the work of decoding it.
    Http().GetPicture({Tile(tile).iconUrl, ICON_TIMEOUT_SECONDS, ICON_MAX_BYTES}, IconLimits(),
                      [answer](engine::PictureResult result) { *answer = std::move(result); });
    // A named wait: g++ 12 destroys the captures of a temporary closure in a co_await
    // expression twice, which would release `answer` early.
    const engine::WaitUntil arrived([answer] { return answer->has_value(); });
    co_await arrived;
    // Initialize may have run during the wait. The tile then belongs to a newer run, and this
    // picture came from the older address.
    if (generation != m_Generation)
        co_return;

    const engine::PictureResult& result = **answer;
    // On failure the tile keeps its name and addresses and its texture is left as it was.
    if (!result.ok) {
        Logger::e(
            {tile == 1 ? "Load Game Ads 1 Error: " : "Load Game Ads 2 Error: ", result.error});
        co_return;
    }
    Tile(tile).texture = result.picture;
    if (tile == 1)
        Logger::d({"Game Ads Icon Width: ", result.picture->width()});
}

// File size alone does not bound decoding: a small file can declare a large picture, and a
// progressive JPEG can hold many scans that each take another pass. Hence separate limits on side,
// scans and time.
engine::PictureLimits RemoteConfigure::IconLimits() {
    engine::PictureLimits limits;
    limits.maxSide = ICON_MAX_SIDE;
    limits.maxJpegScans = ICON_MAX_JPEG_SCANS;
    limits.maxSeconds = ICON_DECODE_SECONDS;
    return limits;
}

void RemoteConfigure::ReadGameAdsFromRemote() {
    m_GameAdsData1.name = GetRemoteString("game_ads_1_name");
    m_GameAdsData1.iconUrl = GetRemoteString("game_ads_1_icon_url");
    m_GameAdsData1.gameUrl = GetRemoteString("game_ads_1_game_url");
    m_GameAdsData2.name = GetRemoteString("game_ads_2_name");
    m_GameAdsData2.iconUrl = GetRemoteString("game_ads_2_icon_url");
    m_GameAdsData2.gameUrl = GetRemoteString("game_ads_2_game_url");
}

// Gives an empty text when no service is installed, so callers need no test of their own.
std::string RemoteConfigure::GetRemoteString(const std::string& key) const {
    engine::RemoteConfig* service = engine::Services::Current().remoteConfig;
    return service ? service->GetString(key) : std::string();
}

// Created on first use and kept for both icons. After ReleaseFields the next call would build a
// new client.
engine::HttpClient& RemoteConfigure::Http() {
    if (!m_Http)
        m_Http = std::make_unique<engine::HttpClient>(world().mainThread());
    return *m_Http;
}

// Only the client and this object's shares of the pictures are let go; the tiles' names and
// addresses stay.
void RemoteConfigure::ReleaseFields() {
    // Cancels downloads in flight; their results are dropped.
    m_Http.reset();
    m_GameAdsData1.texture.reset();
    m_GameAdsData2.texture.reset();
}

} // namespace Orvo
