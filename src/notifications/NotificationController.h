// Daily local reminders: at every launch the previous schedule is cancelled and a fresh one
// is sent, one notification per time slot with a text picked at random. The texts and slots
// come from the cached remote documents, or from the built-in ones on first start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/Singleton.h"
#include "notifications/NotificationContent.h"
#include "notifications/NotificationTime.h"
#include "platform/core/Clock.h"
#include "platform/seq/Sequence.h"

namespace engine {
struct NotificationChannel;
}

namespace Orvo {

class NotificationController : public Singleton<NotificationController> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.NotificationController";
    static constexpr const char* CHANNEL_ID = "tilvara_notification_channel_0";
    static constexpr const char* LARGE_ICON_ID = "large_icon_id";
    // The delivery time as written to the log; the typographic quotes are plain characters.
    static constexpr const char* LOG_DATE_PATTERN = "ddd, dd MMM yyy HH’:’mm’:’ss ‘GMT’";

    void Start() override;

    // Append the entries of the cached documents (filled from the built-in resources when
    // empty). Start calls both once.
    void FetchRemoteNotificationContents();
    void FetchRemoteNotificationTime();

    void SetupNotificationsWithDelay(float delay);
    // After `delay` s: registers the channel, tracks an opening from a notification, cancels
    // every earlier notification, and 1 s later schedules the new set.
    engine::Sequence DoSetupNotificationWithDelay(float delay);
    // One notification per slot, while there are both slots and contents.
    void SetupNotifications();
    // `badgeNumber` and `reschedule` are accepted and have no effect. The notification is
    // sent on CHANNEL_ID whatever `channelId` says; `channelId` names its group.
    void SendNotification(const std::string& title, const std::string& body,
                          const engine::LocalDateTime& deliveryTime, std::optional<int> badgeNumber,
                          bool reschedule, const std::string& channelId,
                          const std::string& smallIcon, const std::string& largeIcon);
    // Waits for Firebase, then sends "open_app_from_notification".
    engine::Sequence TrackOpenAppFromNotification();

    const std::vector<NotificationContent>& contents() const { return m_Contents; }
    const std::vector<NotificationTime>& times() const { return m_Times; }

    static engine::NotificationChannel Channel();
    // `date` written with a custom date pattern: d, dd, ddd, dddd; M, MM, MMM, MMMM; y, yy,
    // yyy and longer; H, HH, h, hh; m, mm; s, ss; ':' and '/'; '\'' or '"' quote, '\\'
    // escapes. Every other character is written as it is.
    static std::string FormatDate(const engine::LocalDateTime& date, std::string_view pattern);

protected:
    void ReleaseFields() override;

private:
    void LoadOnce();

    std::vector<NotificationContent> m_Contents;
    std::vector<NotificationTime> m_Times;
    bool m_Loaded = false;
    bool m_TrackingOpen = false;
};

// The scheduled notifications, for the state document (an empty array without a facility).
nlohmann::json DescribeNotifications();

} // namespace Orvo
