// The ad client: a bottom banner and one interstitial per placement, loaded one at a time.
#pragma once

#include "ads/InterstitialType.h"
#include "foundation/Singleton.h"

namespace Orvo {

class AdmobManager : public Singleton<AdmobManager> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.AdmobManager";

    void Configure();
    void RequestBanner();
    void RequestInterstitial(InterstitialType type);
    bool IsInterstitialLoaded(InterstitialType type) const;
    void ShowInterstitial(InterstitialType type);

private:
    bool m_Configured = false;
};

} // namespace Orvo
