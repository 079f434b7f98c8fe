/*
 * Keeps one notification channel and a list of scheduled notifications in memory and mirrors both
 * to a JSON file. The constructor settles the path and loads the file once; after that memory
 * leads, and a change to the channel or the list rewrites the whole file through Write. Load also
 * decides, through m_LeftAlone, whether Write may touch the file at all.
 */
#include "platform/services/DesktopLocalNotifications.h"

#include <chrono>

#include "platform/core/FileAccess.h"
#include "platform/core/FileReplace.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"

namespace engine {
DesktopLocalNotifications::DesktopLocalNotifications(const std::filesystem::path& dataDir) {
    // With no folder m_Path stays empty, which Load and Write both take to mean memory only.
    if (!dataDir.empty())
        m_Path = dataDir / FILE_NAME;
    Load();
}

void DesktopLocalNotifications::Load() {
    if (m_Path.empty())
        return;
    const FileRead read = ReadFileBounded(m_Path, MAX_FILE_BYTES);
    if (read.state == FileState::Missing)
        return;
    if (read.state == FileState::Refused) {
        // Someone else's file, or one that cannot be read: it is never written over.
        m_LeftAlone = true;
        Log::Error("Notifications: cannot read " + ReadProblem(m_Path, read) +
                   "; the schedule is kept in memory only and the file is left alone");
        return;
    }
    nlohmann::json doc;
    // For a file that is too large doc stays null, and the state picks the reason logged below.
    if (read.state == FileState::Regular)
        doc = ParseOutsideJson(read.bytes);
    if (read.state == FileState::TooLarge || doc.is_discarded() || !doc.is_object()) {
        const std::string why = read.state == FileState::TooLarge ? read.why : "not a schedule";
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        const Result<std::filesystem::path> aside = MoveAside(m_Path, seconds);
        // A file that could not be kept aside is not written over either.
        m_LeftAlone = !aside;
        Log::Error("Notifications: " + m_Path.string() + " is unreadable (" + why + "); " +
                   (aside ? "moved it to " + aside->string()
                          : aside.error() + "; the schedule is kept in memory only") +
                   "; starting with no scheduled notifications");
        return;
    }
    // Write stores null while no channel is registered, so anything but an object leaves m_Channel
    // as it is.
    if (auto channel = doc.find("channel"); channel != doc.end() && channel->is_object())
        m_Channel = *channel;
    auto scheduled = doc.find("scheduled");
    if (scheduled == doc.end() || !scheduled->is_array())
        return;
    size_t dropped = 0;
    // A bad entry costs only itself. It stays in the file until the next Write, since loading does
    // not save.
    for (const nlohmann::json& entry : *scheduled) {
        if (std::optional<LocalNotification> n = LocalNotificationFromJson(entry))
            m_Scheduled.push_back(std::move(*n));
        else
            ++dropped;
    }
    if (dropped > 0)
        Log::Warning("Notifications: dropped " + std::to_string(dropped) +
                     " unreadable entries of " + m_Path.string());
}

void DesktopLocalNotifications::Write() {
    if (m_Path.empty() || m_LeftAlone)
        return;
    nlohmann::json scheduled = nlohmann::json::array();
    for (const LocalNotification& n : m_Scheduled)
        scheduled.push_back(ToJson(n));
    // nlohmann turns a list of pairs that each start with a string into an object, so this gives
    // two keys, not nested arrays.
    const nlohmann::json doc{{"channel", m_Channel}, {"scheduled", std::move(scheduled)}};
    // The replace handler puts U+FFFD in place of invalid UTF-8, on which dump would otherwise
    // throw.
    const Status written =
        ReplaceFile(m_Path, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    if (written) {
        m_WriteFailed = false;
        return;
    }
    // One line per run of failures, not one per notification.
    if (!m_WriteFailed)
        Log::Error("Notifications: " + written.error());
    // A success clears the flag, so failure, failure, success, failure logs two lines.
    m_WriteFailed = true;
}

void DesktopLocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    m_Channel = ToJson(channel);
    Write();
}

std::optional<NotificationIntent> DesktopLocalNotifications::LastNotificationIntent() {
    if (!m_OpenedFromNotification)
        return std::nullopt;
    NotificationIntent intent;
    // value() throws on anything but an object, so a null channel must be ruled out first; the
    // intent then keeps its default channelId.
    if (m_Channel.is_object())
        intent.channelId = m_Channel.value("id", "");
    return intent;
}

void DesktopLocalNotifications::CancelAllScheduledNotifications() {
    m_Scheduled.clear();
    Write();
}

int DesktopLocalNotifications::SendNotification(const LocalNotification& notification,
                                                std::string_view channelId) {
    // A channel mismatch only earns a warning; the notification is still scheduled and saved.
    if (!m_Channel.is_object() || m_Channel.value("id", "") != channelId)
        Log::Warning("Notifications: sent on channel \"" + std::string(channelId) +
                     "\", which is not registered");
    m_Scheduled.push_back(notification);
    Write();
    return m_NextId++;
}

} // namespace engine
