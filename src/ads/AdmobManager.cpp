#include "ads/AdmobManager.h"

namespace Orvo {

// No ad network is reachable in this build: nothing loads, so nothing is ever shown.
void AdmobManager::Configure() { m_Configured = true; }
void AdmobManager::RequestBanner() {}
void AdmobManager::RequestInterstitial(InterstitialType) {}
bool AdmobManager::IsInterstitialLoaded(InterstitialType) const { return false; }
void AdmobManager::ShowInterstitial(InterstitialType) {}

} // namespace Orvo
