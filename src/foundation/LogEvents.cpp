/*
 * Sends event names to two analytics services and builds interstitial event names from a pattern.
 * Format gets the short name from PlacementName, and its result is ready for Log, which looks up
 * the services afresh on every call and queues nothing.
 */
#include "foundation/LogEvents.h"

#include "foundation/GameStatus.h"
#include "platform/services/Facebook.h"
#include "platform/services/Firebase.h"
#include "platform/services/Services.h"

void LogEvents::Log(std::string_view eventName) {
    engine::Services& services = engine::Services::Current();
    const Orvo::GameStatus* game = Orvo::GameStatus::Current();
    // Without a game status Firebase is skipped even if its service exists; Facebook is checked on
    // its own below.
    if (game && game->firebaseInitialized() && services.firebase)
        services.firebase->LogEvent(eventName);
    if (services.facebook && services.facebook->IsInitialized())
        services.facebook->LogAppEvent(eventName);
}

const char* LogEvents::PlacementName(Orvo::InterstitialType type) {
    switch (type) {
    case Orvo::InterstitialType::LOST_FOCUS:
        return "backtoground";
    case Orvo::InterstitialType::FIRST_ENTER_IN_GAME:
        return "gohome";
    case Orvo::InterstitialType::GAME_OVER:
        return "gameover";
    case Orvo::InterstitialType::PRESSED_BUTTON_HOME:
        return "home";
    default:
        return "";
    }
}

std::string LogEvents::Format(std::string_view pattern, Orvo::InterstitialType type) {
    std::string out(pattern);
    const std::string_view token = "{0}";
    // Replaces the first "{0}" only; NONE turns "{0}_full__load" into "_full__load".
    if (size_t at = out.find(token); at != std::string::npos)
        out.replace(at, token.size(), PlacementName(type));
    return out;
}
