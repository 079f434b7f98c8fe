/*
 * Turns channels and notifications into JSON and reads notifications back. Fire times travel as
 * the texts of Clock::FormatIso and Clock::ParseIso, and an unset colour as null. Reading is all
 * or nothing: one bad member gives none instead of a half-filled notification.
 */
#include "platform/services/LocalNotifications.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// False leaves `out` untouched, for a missing key as for a value that is not text; an empty text
// is accepted.
bool ReadText(const nlohmann::json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

} // namespace

nlohmann::json ToJson(const NotificationChannel& channel) {
    // Both enums are written as their numbers, so renumbering them changes the meaning of JSON
    // already written.
    return nlohmann::json{
        {"id", channel.id},
        {"name", channel.name},
        {"description", channel.description},
        {"importance", static_cast<int>(channel.importance)},
        {"canBypassDnd", channel.canBypassDnd},
        {"canShowBadge", channel.canShowBadge},
        {"enableLights", channel.enableLights},
        {"enableVibration", channel.enableVibration},
        {"vibrationPattern", channel.vibrationPattern.empty()
                                 ? nlohmann::json()
                                 : nlohmann::json(channel.vibrationPattern)},
        {"lockScreenVisibility", static_cast<int>(channel.lockScreenVisibility)},
    };
}

nlohmann::json ToJson(const LocalNotification& notification) {
    // A default JSON value is null, which the reader takes as no colour.
    nlohmann::json color;
    if (notification.color)
        color = *notification.color;
    return nlohmann::json{
        {"title", notification.title},
        {"text", notification.text},
        {"smallIcon", notification.smallIcon},
        {"largeIcon", notification.largeIcon},
        {"fireTime", Clock::FormatIso(notification.fireTime)},
        {"group", notification.group},
        {"color", std::move(color)},
    };
}

std::optional<LocalNotification> LocalNotificationFromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    LocalNotification n;
    std::string fireTime;
    if (!ReadText(value, "title", n.title) || !ReadText(value, "text", n.text) ||
        !ReadText(value, "smallIcon", n.smallIcon) || !ReadText(value, "largeIcon", n.largeIcon) ||
        !ReadText(value, "group", n.group) || !ReadText(value, "fireTime", fireTime))
        return std::nullopt;
    std::optional<LocalDateTime> time = Clock::ParseIso(fireTime);
    if (!time)
        return std::nullopt;
    n.fireTime = *time;
    auto color = value.find("color");
    if (color != value.end() && !color->is_null()) {
        if (!color->is_array() || color->size() != 4)
            return std::nullopt;
        std::array<uint8_t, 4> rgba{};
        for (size_t i = 0; i < 4; ++i) {
            const nlohmann::json& c = (*color)[i];
            // Parsed whole numbers from 0 up count as unsigned, so -1, 1.5 and 256 are refused
            // here; without the range check the cast below would turn 256 into 0.
            if (!c.is_number_unsigned() || c.get<uint64_t>() > 255)
                return std::nullopt;
            rgba[i] = static_cast<uint8_t>(c.get<uint64_t>());
        }
        n.color = rgba;
    }
    return n;
}

} // namespace engine
