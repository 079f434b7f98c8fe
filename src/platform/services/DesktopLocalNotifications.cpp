#include "platform/services/DesktopLocalNotifications.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/core/Log.h"

namespace engine {
namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes a temporary file beside `path`, syncs it and renames it over `path`; the error text,
// empty on success.
std::string ReplaceFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        return "cannot create folder " + path.parent_path().string() + ": " + ec.message();
    const std::filesystem::path temp =
        path.parent_path() / (path.filename().string() + ".tmp-" + std::to_string(::getpid()));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return "cannot create " + temp.string() + ": " + std::strerror(errno);
    std::string error;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    if (::close(fd) != 0 && error.empty())
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    if (error.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
        error = "cannot replace " + path.string() + ": " + std::strerror(errno);
    if (!error.empty())
        ::unlink(temp.c_str());
    return error;
}

} // namespace

DesktopLocalNotifications::DesktopLocalNotifications(const std::filesystem::path& dataDir) {
    if (!dataDir.empty())
        m_Path = dataDir / FILE_NAME;
    Load();
}

void DesktopLocalNotifications::Load() {
    if (m_Path.empty())
        return;
    std::ifstream in(m_Path, std::ios::binary);
    if (!in)
        return;
    std::stringstream bytes;
    bytes << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("Notifications: " + m_Path.string() +
                     " is unreadable; starting with no scheduled notifications");
        return;
    }
    if (auto channel = doc.find("channel"); channel != doc.end() && channel->is_object())
        m_Channel = *channel;
    auto scheduled = doc.find("scheduled");
    if (scheduled == doc.end() || !scheduled->is_array())
        return;
    size_t dropped = 0;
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
    if (m_Path.empty())
        return;
    nlohmann::json scheduled = nlohmann::json::array();
    for (const LocalNotification& n : m_Scheduled)
        scheduled.push_back(ToJson(n));
    const nlohmann::json doc{{"channel", m_Channel}, {"scheduled", std::move(scheduled)}};
    const std::string error =
        ReplaceFile(m_Path, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    if (error.empty()) {
        m_WriteFailed = false;
        return;
    }
    // One line per run of failures, not one per notification.
    if (!m_WriteFailed)
        Log::Error("Notifications: " + error);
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
    if (!m_Channel.is_object() || m_Channel.value("id", "") != channelId)
        Log::Warning("Notifications: sent on channel \"" + std::string(channelId) +
                     "\", which is not registered");
    m_Scheduled.push_back(notification);
    Write();
    return m_NextId++;
}

} // namespace engine
