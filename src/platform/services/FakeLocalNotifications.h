// A local-notification facility for tests: records every call in order, keeps the schedule
// in memory, and answers the opening intent the test sets.
#pragma once

#include <string>
#include <vector>

#include "platform/services/LocalNotifications.h"

namespace engine {

class FakeLocalNotifications : public LocalNotifications {
public:
    void RegisterChannel(const NotificationChannel& channel) override {
        channels.push_back(channel);
        calls.emplace_back("register_channel");
    }
    std::optional<NotificationIntent> LastNotificationIntent() override {
        calls.emplace_back("last_intent");
        return intent;
    }
    void CancelAllDisplayedNotifications() override { calls.emplace_back("cancel_displayed"); }
    void CancelAllScheduledNotifications() override {
        m_Scheduled.clear();
        calls.emplace_back("cancel_scheduled");
    }
    int SendNotification(const LocalNotification& notification,
                         std::string_view channelId) override {
        m_Scheduled.push_back(notification);
        sentChannels.emplace_back(channelId);
        calls.emplace_back("send");
        return ++m_LastId;
    }

    std::optional<NotificationIntent> intent;
    std::vector<NotificationChannel> channels;
    std::vector<std::string> sentChannels;
    std::vector<std::string> calls;

private:
    int m_LastId = 0;
};

} // namespace engine
