/*
 * Installs itself as the overlay of the game services and, on Open, fills the popup, ties its
 * onHide to the caller's closed callback and queues it at the screen manager. When Open returns
 * false, closed is not called, so the caller has to carry on by itself.
 */
#include "leaderboard/LeaderboardOverlay.h"

#include "foundation/Logger.h"
#include "leaderboard/LeaderboardPopup.h"
#include "platform/services/Services.h"
#include "screenmgr/Guard.h"
#include "screenmgr/ScreenManager.h"

namespace Orvo {

void LeaderboardOverlay::Awake() {
    if (engine::GameServices* client = engine::Services::Current().gameServices)
        client->SetOverlay(this);
}

void LeaderboardOverlay::OnDestroy() {
    engine::GameServices* client = engine::Services::Current().gameServices;
    // Withdraws only itself: an overlay installed later stays in place.
    if (client && client->overlay() == this)
        client->SetOverlay(nullptr);
    BaseBehaviour::OnDestroy();
}

void LeaderboardOverlay::ReleaseFields() {
    m_Popup.Reset();
    m_ScreenManager.Reset();
}

bool LeaderboardOverlay::Open(const std::vector<engine::GameServices::Entry>& rows, int playerRow,
                              std::function<void()> closed) {
    LeaderboardPopup* popup = m_Popup.Get();
    ScreenMgr::ScreenManager* manager = m_ScreenManager.Get();
    if (!popup || !manager)
        return false;
    popup->SetRows(rows, playerRow);
    // Called once, when the popup's out animation has ended.
    popup->onHide = [closed = std::move(closed)](ScreenMgr::BaseScreen* screen) {
        // Copied to a local first, because clearing onHide destroys this lambda together with its
        // captured callback.
        std::function<void()> done = closed;
        screen->onHide = nullptr;
        if (done)
            done();
    };
    const bool queued = ScreenMgr::RunGuarded("LeaderboardOverlay", [manager, popup] {
        // A popup laid out after the manager looked for its screens is registered now.
        if (!manager->IsScreenAvailable(LeaderboardPopup::SCREEN_NAME))
            manager->AddScreen(popup);
        manager->AddPopup(LeaderboardPopup::SCREEN_NAME,
                          ScreenMgr::ScreenManager::PopupAction::NORMAL);
    });
    if (!queued) {
        // The popup will not appear, so the hook is removed; left in place, it could fire for a
        // later, unrelated hide.
        popup->onHide = nullptr;
        Logger::e("The leaderboard popup is not registered with the screen manager");
    }
    return queued;
}

} // namespace Orvo
