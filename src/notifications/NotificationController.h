// Daily local reminders with texts and times from the remote configuration or built-in data.
#pragma once

#include "foundation/Singleton.h"
#include "platform/seq/Sequence.h"

namespace Orvo {

class NotificationController : public Singleton<NotificationController> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.NotificationController";

    void SetupNotificationsWithDelay(float delay);
    engine::Sequence DoSetupNotificationsWithDelay(float delay);
    bool scheduled() const { return m_Scheduled; }

private:
    bool m_Scheduled = false;
};

} // namespace Orvo
