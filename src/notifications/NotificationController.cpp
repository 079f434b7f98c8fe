#include "notifications/NotificationController.h"

#include "platform/seq/SeqWaits.h"

namespace Orvo {

void NotificationController::SetupNotificationsWithDelay(float delay) {
    StartSequence(DoSetupNotificationsWithDelay(delay));
}

engine::Sequence NotificationController::DoSetupNotificationsWithDelay(float delay) {
    co_await engine::WaitSeconds(delay);
    m_Scheduled = true;
}

} // namespace Orvo
