// The phone's local notifications: a channel, notifications scheduled for a local fire time,
// cancelling, and the notification whose tap opened the app. Implementations:
// DesktopLocalNotifications (a file in the data folder) and FakeLocalNotifications (tests).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Clock.h"

namespace engine {

// Android's importance levels.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

// What a locked screen shows of a notification (Android's values).
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<int64_t> vibrationPattern; // milliseconds; empty means none
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

// One notification as it is scheduled. Settings the game does not use are not modelled.
struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    LocalDateTime fireTime; // local time
    std::string group;
    std::optional<std::array<uint8_t, 4>> color; // red, green, blue, alpha

    bool operator==(const LocalNotification&) const = default;
};

// The notification whose tap opened the app.
struct NotificationIntent {
    int id = 0;
    std::string channelId;
    std::string data;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    // Creates or updates the channel; registering the same identifier again is allowed.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Present when the app was opened by tapping one of its notifications.
    virtual std::optional<NotificationIntent> LastNotificationIntent() = 0;
    virtual void CancelAllDisplayedNotifications() = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    // Schedules the notification for its fire time on the channel; returns its identifier.
    virtual int SendNotification(const LocalNotification& notification,
                                 std::string_view channelId) = 0;

    // The notifications waiting for their fire time, in the order they were sent.
    const std::vector<LocalNotification>& scheduled() const { return m_Scheduled; }

protected:
    std::vector<LocalNotification> m_Scheduled;
};

// The JSON forms written to the desktop file and to state documents.
nlohmann::json ToJson(const NotificationChannel& channel);
nlohmann::json ToJson(const LocalNotification& notification);
// The reverse of ToJson; none when a member is missing or of the wrong kind.
[[nodiscard]] std::optional<LocalNotification>
LocalNotificationFromJson(const nlohmann::json& value);

} // namespace engine
