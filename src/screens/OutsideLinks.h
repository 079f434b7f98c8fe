// Leaving the game for an address (the privacy policy, a cross-promotion tile): the screen
// type records why focus is about to go, so the return shows no interstitial.
#pragma once

#include <string>

#include "foundation/ScreenType.h"

namespace ScreenLinks {

// Opens `url` with `mark` as the reason for leaving; a refused address takes the player
// nowhere, so the previous mark is put back.
void OpenOutside(Orvo::ScreenType mark, const std::string& url);
// The store link of cross-promotion tile 1 or 2.
std::string TileGameUrl(int tile);

// A press of the privacy-policy link: the click sound, the event `eventName`, then the address.
void PressPolicy(const char* eventName);
// A press of cross-promotion tile 1 or 2, logged as `eventName`.
void PressTile(const char* eventName, int tile);

} // namespace ScreenLinks
