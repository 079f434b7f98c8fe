// Shows the desktop game services' leaderboard in the game's own popup: registered with the
// installed game services while the play scene lives, it opens the popup through the screen
// manager and reports back once the popup has gone.
#pragma once

#include <functional>
#include <vector>

#include "foundation/BaseBehaviour.h"
#include "platform/services/GameServices.h"

namespace ScreenMgr {
class ScreenManager;
}

namespace Orvo {

class LeaderboardPopup;

class LeaderboardOverlay : public BaseBehaviour, public engine::GameServices::Overlay {
public:
    // Set by the designer.
    engine::Ref<LeaderboardPopup> m_Popup;
    engine::Ref<ScreenMgr::ScreenManager> m_ScreenManager;

    void Awake() override;
    void OnDestroy() override;

    bool Open(const std::vector<engine::GameServices::Entry>& rows, int playerRow,
              std::function<void()> closed) override;

protected:
    void ReleaseFields() override;
};

} // namespace Orvo
