// What the services below the game ask of it: whether the analytics client has started, the
// screen type recorded before the app leaves the screen, and a new request of the
// interstitials after one closed. The game answers through the one implementation it
// provides; before it has, Current() is none and callers skip the question.
#pragma once

#include "foundation/ScreenType.h"

namespace Orvo {

class GameStatus {
public:
    virtual ~GameStatus() = default;

    virtual bool firebaseInitialized() const = 0;
    virtual ScreenType screenType() const = 0;
    virtual void SetScreenType(ScreenType type) = 0;
    // Requests every interstitial placement that has no ad loaded.
    virtual void PreLoadAds() = 0;

    static GameStatus* Current() { return s_Current; }
    static void Provide(GameStatus* status) { s_Current = status; }

private:
    static inline GameStatus* s_Current = nullptr;
};

} // namespace Orvo
