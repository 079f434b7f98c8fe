// An ad network for the play scene whose ads fill at once (0.1 s), headless: tests get past
// the start-up's ad quickly and see the later ones come.
#pragma once

#include "platform/services/DesktopAds.h"
#include "remoteconfig/RemoteConfigure.h"

namespace test {

inline engine::DesktopAds::Options QuickAds() {
    // The built-in unit identifiers are settings; declared here as the runtime does.
    Orvo::DeclareRemoteConfigSettings();
    engine::DesktopAds::Options o;
    o.latencySeconds = 0.1;
    o.headless = true;
    return o;
}

} // namespace test
