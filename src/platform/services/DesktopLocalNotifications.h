// Desktop stand-in for the phone's local notifications: the channel and the scheduled
// notifications are kept in notifications.json in the data folder, replaced atomically after
// every change. What an earlier run scheduled is read back at creation, as a phone keeps it. A
// damaged file is moved aside first; one that cannot be read (or moved aside) is left alone and
// the schedule lives in memory only.
#pragma once

#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/services/LocalNotifications.h"

namespace engine {

class DesktopLocalNotifications : public LocalNotifications {
public:
    static constexpr const char* FILE_NAME = "notifications.json";
    // The largest file that is read; a larger one is moved aside.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 4u << 20;

    // An empty folder keeps everything in memory.
    explicit DesktopLocalNotifications(const std::filesystem::path& dataDir);

    // Starts the run as if one of the notifications had been tapped (--from-notification).
    void SetOpenedFromNotification(bool opened) { m_OpenedFromNotification = opened; }

    void RegisterChannel(const NotificationChannel& channel) override;
    std::optional<NotificationIntent> LastNotificationIntent() override;
    void CancelAllDisplayedNotifications() override {}
    void CancelAllScheduledNotifications() override;
    int SendNotification(const LocalNotification& notification,
                         std::string_view channelId) override;

    const std::filesystem::path& path() const { return m_Path; }

private:
    void Load();
    void Write();

    std::filesystem::path m_Path;
    nlohmann::json m_Channel; // null until a channel is registered
    bool m_OpenedFromNotification = false;
    bool m_WriteFailed = false;
    // The file is not the game's to write (it could not be read or kept aside).
    bool m_LeftAlone = false;
    int m_NextId = 1;
};

} // namespace engine
