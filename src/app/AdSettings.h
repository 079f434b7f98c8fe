// The build settings of the desktop ad network (fill rate, load latency, failure message)
// and the stand-in's options made from them.
#pragma once

#include <cstdint>

#include "platform/services/DesktopAds.h"

namespace Orvo {

// Declares "ad_fill", "ad_latency_seconds" and "ad_failure_message".
void DeclareAdSettings();

// The stand-in's options from the settings; `headless` closes shown interstitials by
// themselves, `seed` varies the fill decisions between runs.
engine::DesktopAds::Options DesktopAdOptionsFromSettings(bool headless, uint64_t seed);

} // namespace Orvo
