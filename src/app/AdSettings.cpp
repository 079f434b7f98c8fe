/*
 * Declares the ad settings with their defaults and ranges, then copies their values into the
 * options the ad network is built with. Declaring comes first, before a settings file is applied;
 * the options are a snapshot, so later changes to a setting do not reach them.
 */
#include "app/AdSettings.h"

#include <limits>

#include "platform/core/Settings.h"

namespace Orvo {
namespace {

// RunApp also writes this key as a literal to turn ads off in simulations, so a rename must cover
// both places.
constexpr const char* SETTING_FILL = "ad_fill";
constexpr const char* SETTING_LATENCY = "ad_latency_seconds";
constexpr const char* SETTING_FAILURE = "ad_failure_message";

} // namespace

void DeclareAdSettings() {
    using engine::Settings;
    constexpr double INF = std::numeric_limits<double>::infinity();
    Settings::DeclareNumber(SETTING_FILL, 1.0, 0.0, 1.0,
                            "share of ad loads that fill, 0 to 1; 0 makes every banner and "
                            "interstitial load fail");
    Settings::DeclareNumber(SETTING_LATENCY, 1.0, 0.0, INF,
                            "seconds of game time from an ad load to its loaded or failed event");
    Settings::Declare(SETTING_FAILURE, "No fill",
                      "the message of a failed ad load, as the ad network reports it");
}

engine::DesktopAds::Options DesktopAdOptionsFromSettings(bool headless, uint64_t seed) {
    engine::DesktopAds::Options options;
    // A setting that was not declared is not read, and the option keeps its own default.
    if (engine::Settings::IsDeclared(SETTING_FILL))
        options.fill = engine::Settings::GetNumber(SETTING_FILL);
    if (engine::Settings::IsDeclared(SETTING_LATENCY))
        options.latencySeconds = engine::Settings::GetNumber(SETTING_LATENCY);
    if (engine::Settings::IsDeclared(SETTING_FAILURE))
        options.failureMessage = engine::Settings::GetString(SETTING_FAILURE);
    options.headless = headless;
    options.seed = seed;
    return options;
}

} // namespace Orvo
