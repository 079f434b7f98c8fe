/*
 * Turns two JSON documents, reminder texts and delivery times, into scheduled local notifications.
 * Both are read once, from the preferences or else from built-in resources, by Start or by the
 * first set-up, whichever comes first. The delayed set-up registers the channel, clears old
 * notifications, waits a second and then schedules one reminder per time slot with a text drawn at
 * random. Unreadable entries are logged and either skipped or given defaults, so one bad value
 * does not lose the rest of a document.
 */
#include "notifications/NotificationController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Consts.h"
#include "foundation/GameStatus.h"
#include "foundation/LogEvents.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/res/Resources.h"
#include "platform/seq/SeqWaits.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Services.h"
#include "platform/text/Catalog.h"

namespace Orvo {
namespace {

using TimeOfDay = NotificationTime::TimeOfDay;

constexpr std::array<uint8_t, 4> NOTIFICATION_COLOR{0, 87, 231, 255};
// Indexed by Clock::DayOfWeek, so Sunday must stay at 0.
constexpr const char* DAY_NAMES[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* MONTH_NAMES[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// Whether `value` nests deeper than `limit` levels, found without recursion.
bool NestsDeeperThan(const nlohmann::json& value, size_t limit) {
    // Each pending value carries its level, the root being 1. Plain values count as a level too:
    // [1] has depth 2, so it is deeper than a limit of 1.
    std::vector<std::pair<const nlohmann::json*, size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [v, depth] = pending.back();
        pending.pop_back();
        // Stops at the first value that is too deep, without walking the rest.
        if (depth > limit)
            return true;
        if (v->is_structured())
            for (const nlohmann::json& child : *v)
                pending.emplace_back(&child, depth + 1);
    }
    return false;
}

// A value as JSON text for a log line, cut short when long. A deeply nested value is only
// named: writing it out recurses once per level, and a remote document can nest deep enough
// to exhaust the stack.
std::string Excerpt(const nlohmann::json& value) {
    constexpr size_t MAX_CHARS = 40;
    constexpr size_t MAX_DEPTH = 64;
    if (value.is_structured() && NestsDeeperThan(value, MAX_DEPTH))
        return value.is_array() ? "[...]" : "{...}";
    // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
    // would throw, here in the middle of reporting another error.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The limit counts bytes of the JSON text, quotes included. A plain text of 50 letters dumps
    // to 52 bytes and comes out as 40 plus the three dots.
    if (text.size() > MAX_CHARS) {
        text.resize(MAX_CHARS);
        text += "...";
    }
    return text;
}

// The cached document, or the built-in one, which then becomes the cache.
std::string LoadDocument(const std::string& key, const char* resource) {
    // An empty cached text counts as no cache.
    std::string text = PrefsUtils::GetString(key, "");
    if (!text.empty())
        return text;
    std::optional<std::string_view> builtIn = engine::Resources::LoadText(resource);
    if (!builtIn) {
        Logger::e(std::string("Notifications: the built-in resource ") + resource + " is missing");
        // The text is empty here, which the callers take as nothing to load.
        return text;
    }
    text = std::string(*builtIn);
    // Later loads find this copy and no longer look at the built-in resource.
    PrefsUtils::SetString(key, text);
    PrefsUtils::Save();
    return text;
}

// The array member `member` of the document, or null (with an error line) when the text is
// not such a document.
const nlohmann::json* DocumentArray(const nlohmann::json& doc, const char* member,
                                    const char* what) {
    // A discarded value is what a parse without exceptions gives for malformed text.
    if (doc.is_discarded() || !doc.is_object()) {
        Logger::e(std::string("Notifications: the ") + what + " document is not a JSON object");
        return nullptr;
    }
    auto it = doc.find(member);
    if (it == doc.end() || !it->is_array()) {
        Logger::e(std::string("Notifications: the ") + what + " document has no \"" + member +
                  "\" array");
        return nullptr;
    }
    // Points into `doc`, so the caller must keep the document alive while it uses the array.
    return &*it;
}

// A JSON number, or a text holding one in JSON's number form (spaces around allowed).
std::optional<double> ReadNumber(const nlohmann::json& value) {
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::nullopt;
    const size_t last = text.find_last_not_of(" \t\r\n");
    // Parsing without exceptions leaves the number form to the JSON grammar: " 7 " gives 7, while
    // "07" and "+7" are discarded. A text such as "true" parses but is turned down as no number.
    nlohmann::json parsed =
        nlohmann::json::parse(text.substr(first, last - first + 1), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_number())
        return std::nullopt;
    return parsed.get<double>();
}

// A number member read as a whole number (the fraction dropped), when it lies in [lo, hi].
std::optional<int32_t> ReadWhole(const nlohmann::json& value, int32_t lo, int32_t hi) {
    std::optional<double> number = ReadNumber(value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // Truncation comes before the range check: with a range from 0, 2.9 gives 2 and -0.5 gives 0,
    // while -1 is refused.
    const double whole = std::trunc(*number);
    // Must come before the cast, since converting a double outside the range of int32_t is
    // undefined.
    if (whole < lo || whole > hi)
        return std::nullopt;
    return static_cast<int32_t>(whole);
}

// A missing member and one of another type both give an empty text, without a log line.
std::string TextMember(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads 1 to `maxDigits` decimal digits at `at`; false when there are none or more.
bool ReadComponent(std::string_view text, size_t& at, size_t maxDigits, int64_t& out) {
    size_t start = at;
    out = 0;
    // Moves the caller's position past the digits read, also when the result is false. The digit
    // limit keeps `out` far from overflow.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < maxDigits) {
        out = out * 10 + (text[at] - '0');
        ++at;
    }
    // A further digit after the limit is a failure, not the start of the next part: "123" with two
    // digits allowed reads 12, stops at the 3 and returns false.
    return at > start && (at >= text.size() || text[at] < '0' || text[at] > '9');
}

// A time-span text: [d.]hh:mm[:ss[.fffffff]], spaces around allowed. Only the hours,
// minutes and seconds are kept. On failure `error` says why.
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view input, std::string& error) {
    // Blank input becomes an empty view, which fails at the first component with the form error.
    const size_t first = input.find_first_not_of(" \t");
    const size_t last = input.find_last_not_of(" \t");
    const std::string_view text = first == std::string_view::npos
                                      ? std::string_view()
                                      : input.substr(first, last - first + 1);
    const std::string quoted = Excerpt(std::string(input));
    const std::string formError = quoted + " is not a time of day (hh:mm or hh:mm:ss)";
    size_t at = 0;
    int64_t lead = 0;
    // The first number may be days or hours, which is not known until the next character is seen,
    // so up to 8 digits are allowed here.
    if (!ReadComponent(text, at, 8, lead)) {
        error = formError;
        return std::nullopt;
    }
    int64_t hours = lead;
    // A dot means the first number was days, and the hours follow. In "1.08:30" lead is 1, hours
    // become 8 and minutes 30; the day is dropped from the result.
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!ReadComponent(text, at, 2, hours)) {
            error = formError;
            return std::nullopt;
        }
    } else if (at > 2) {
        // Without a day part the first number is the hours, which may have two digits at most:
        // "123:00" is refused here.
        error = formError;
        return std::nullopt;
    }
    int64_t minutes = 0;
    int64_t seconds = 0;
    // The minutes are required. The position steps over the colon inside the condition, and only
    // after the colon has been seen.
    if (at >= text.size() || text[at] != ':' || !ReadComponent(text, ++at, 2, minutes)) {
        error = formError;
        return std::nullopt;
    }
    if (at < text.size() && text[at] == ':') {
        if (!ReadComponent(text, ++at, 2, seconds)) {
            error = formError;
            return std::nullopt;
        }
        // The fraction is read just to check its form; its value is not used.
        int64_t fraction = 0;
        if (at < text.size() && text[at] == '.' && !ReadComponent(text, ++at, 7, fraction)) {
            error = formError;
            return std::nullopt;
        }
    }
    // Anything left over, as in "08:30x", makes the whole text invalid.
    if (at != text.size()) {
        error = formError;
        return std::nullopt;
    }
    // Form and range are reported apart: "24:00" is well formed but out of range.
    if (lead > 10675199 || hours > 23 || minutes > 59 || seconds > 59) {
        error = quoted + " is out of range (hours 0 to 23, minutes and seconds 0 to 59)";
        return std::nullopt;
    }
    return TimeOfDay{static_cast<int32_t>(hours), static_cast<int32_t>(minutes),
                     static_cast<int32_t>(seconds)};
}

// Does not fail: a missing, null, non-text or malformed time is logged and replaced by a default
// TimeOfDay, so the entry keeps its slot.
TimeOfDay ReadTime(const nlohmann::json& entry) {
    std::string error;
    std::optional<TimeOfDay> time;
    auto it = entry.find("time");
    if (it == entry.end() || it->is_null())
        error = "no time given";
    else if (!it->is_string())
        error = "the time " + Excerpt(*it) + " is not a text";
    else
        time = ParseTimeOfDay(it->get_ref<const std::string&>(), error);
    if (time)
        return *time;
    engine::Log::Error("Exception: Remote parse time error: " + error);
    Logger::e({"Remote parse time error: ", error, " \nUse default time!"});
    return TimeOfDay{};
}

// A missing day means 0 without a log line; a day that is present but unusable, null included, is
// logged and also becomes 0. The index serves the log line alone.
int32_t ReadDay(const nlohmann::json& entry, size_t index) {
    auto it = entry.find("day");
    if (it == entry.end())
        return 0;
    if (std::optional<int32_t> day = ReadWhole(*it, 0, NotificationTime::MAX_DAY))
        return *day;
    Logger::e("Notifications: time entry " + std::to_string(index) + " has the day " +
              Excerpt(*it) + ", not a number of days from 0 to " +
              std::to_string(NotificationTime::MAX_DAY) + "; using 0");
    return 0;
}

// The padding applies to the digits and not to the sign: 7 with two digits gives "07", -5 gives
// "-05". A longer number is not cut, so 123 stays "123".
void AppendNumber(std::string& out, int value, size_t minDigits) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0)
        out += '-';
    if (digits.size() < minDigits)
        out.append(minDigits - digits.size(), '0');
    out += digits;
}

// A run of three takes the first three letters, as "Wed"; another length gives the full name. Each
// name in the tables has at least three letters.
void AppendName(std::string& out, const char* name, size_t run) {
    out.append(name, run == 3 ? 3 : std::char_traits<char>::length(name));
}

// With no game manager yet the answer is false, so a caller that polls simply goes on waiting.
bool FirebaseReady() {
    const GameStatus* game = GameStatus::Current();
    return game && game->firebaseInitialized();
}

} // namespace

// An instance that is not the registered one leaves the documents unread.
void NotificationController::Start() {
    if (IsRegisteredInstance())
        LoadOnce();
}

void NotificationController::LoadOnce() {
    if (m_Loaded)
        return;
    // Set before loading, so a failed load is not tried again, and a second call cannot append the
    // same entries twice.
    m_Loaded = true;
    FetchRemoteNotificationContents();
    FetchRemoteNotificationTime();
}

void NotificationController::ReleaseFields() {
    m_Contents.clear();
    m_Times.clear();
}

// Reads the locally stored document; no request is sent from here.
void NotificationController::FetchRemoteNotificationContents() {
    const std::string text =
        LoadDocument(Consts::PREFS_NOTIFICATION_CONTENTS, "notification_contents");
    if (text.empty())
        return;
    const nlohmann::json doc = engine::ParseOutsideJson(text);
    const nlohmann::json* contents = DocumentArray(doc, "contents", "contents");
    if (!contents)
        return;
    for (size_t i = 0; i < contents->size(); ++i) {
        const nlohmann::json& entry = (*contents)[i];
        if (!entry.is_object()) {
            Logger::e("Notifications: contents entry " + std::to_string(i) +
                      " is not an object; skipped");
            continue;
        }
        // Missing texts stay empty and an unreadable id becomes 0; the entry is kept all the same
        // and can be drawn.
        NotificationContent content;
        if (auto id = entry.find("id"); id != entry.end())
            content.id = ReadWhole(*id, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max())
                             .value_or(0);
        content.title = TextMember(entry, "title");
        content.message = TextMember(entry, "message");
        content.iconId = TextMember(entry, "small_icon");
        m_Contents.push_back(std::move(content));
    }
}

void NotificationController::FetchRemoteNotificationTime() {
    const std::string text = LoadDocument(Consts::PREFS_NOTIFICATION_TIMES, "notification_times");
    if (text.empty())
        return;
    const nlohmann::json doc = engine::ParseOutsideJson(text);
    const nlohmann::json* times = DocumentArray(doc, "times", "times");
    if (!times)
        return;
    for (size_t i = 0; i < times->size(); ++i) {
        const nlohmann::json& entry = (*times)[i];
        if (!entry.is_object()) {
            Logger::e("Notifications: times entry " + std::to_string(i) +
                      " is not an object; skipped");
            continue;
        }
        // A slot with an unreadable day or time is kept with defaults, so just entries that are
        // not objects reduce the number of slots.
        NotificationTime slot;
        slot.day = ReadDay(entry, i);
        slot.time = ReadTime(entry);
        m_Times.push_back(slot);
    }
}

void NotificationController::SetupNotificationsWithDelay(float delay) {
    StartSequence(DoSetupNotificationWithDelay(delay));
}

engine::Sequence NotificationController::DoSetupNotificationWithDelay(float delay) {
    co_await engine::WaitSeconds{delay};
    if (engine::LocalNotifications* facility = engine::Services::Current().notifications) {
        // The channel is registered before anything is scheduled, as SendNotification posts to it
        // by its id.
        facility->RegisterChannel(Channel());
        // Tracked once per launch, however often the set-up runs.
        if (facility->LastNotificationIntent() && !m_TrackingOpen) {
            m_TrackingOpen = true;
            // Runs as a sequence of its own, so waiting for Firebase does not hold up the
            // scheduling.
            StartSequence(TrackOpenAppFromNotification());
        }
        // Clears what earlier runs left, both shown and pending; otherwise each set-up would add
        // its reminders to the old ones.
        facility->CancelAllDisplayedNotifications();
        facility->CancelAllScheduledNotifications();
    }
    co_await engine::WaitSeconds{1.0};
    // Reached without a notification facility too; SendNotification then returns without doing
    // anything.
    SetupNotifications();
}

void NotificationController::SetupNotifications() {
    // The set-up may come before Start has run; if the documents are already loaded this does
    // nothing.
    LoadOnce();
    if (m_Contents.empty() || m_Times.empty())
        return;
    const engine::LocalDateTime now = engine::Clock::Now();
    // The shorter list sets the number of reminders: 3 texts and 5 times use the first 3 times.
    const size_t count = std::min(m_Contents.size(), m_Times.size());
    const int contentCount =
        static_cast<int>(std::min<size_t>(m_Contents.size(), std::numeric_limits<int>::max()));
    for (size_t i = 0; i < count; ++i) {
        // Texts are drawn independently for each slot, so one text can come up twice. The index
        // relies on Range leaving out its upper bound.
        const NotificationContent& content =
            m_Contents[engine::Random::Effects::Range(0, contentCount)];
        const NotificationTime& slot = m_Times[i];
        // The date comes from now plus the slot's days, and the clock time is then overwritten. On
        // 3 May at 20:15, a slot with day 2 and time 09:30:00 gives 5 May at 09:30:00.
        engine::LocalDateTime delivery = engine::Clock::AddDays(now, slot.day);
        delivery.hour = slot.time.hours;
        delivery.minute = slot.time.minutes;
        delivery.second = slot.time.seconds;
        Logger::d({"Send notification: Id: ", content.id,
                   " on time: ", FormatDate(delivery, LOG_DATE_PATTERN)});
        // The built-in reminders are written in English and shown in the player's language;
        // a remote text the catalogue does not know is shown as the server sent it.
        SendNotification(engine::Tr("reminder", content.title),
                         engine::Tr("reminder", content.message), delivery, 0, false, CHANNEL_ID,
                         content.iconId, LARGE_ICON_ID);
    }
}

void NotificationController::SendNotification(const std::string& title, const std::string& body,
                                              const engine::LocalDateTime& deliveryTime,
                                              std::optional<int> /*badgeNumber*/,
                                              bool /*reschedule*/, const std::string& channelId,
                                              const std::string& smallIcon,
                                              const std::string& largeIcon) {
    engine::LocalNotifications* facility = engine::Services::Current().notifications;
    if (!facility)
        return;
    engine::LocalNotification notification;
    notification.title = title;
    notification.text = body;
    notification.smallIcon = smallIcon;
    notification.largeIcon = largeIcon;
    notification.fireTime = deliveryTime;
    // The channelId argument sets the group alone, with CHANNEL_ID standing in when it is empty;
    // the notification itself is posted to CHANNEL_ID in either case.
    notification.group = channelId.empty() ? std::string(CHANNEL_ID) : channelId;
    notification.color = NOTIFICATION_COLOR;
    facility->SendNotification(notification, CHANNEL_ID);
}

engine::Sequence NotificationController::TrackOpenAppFromNotification() {
    // Checks once a frame, so the event is logged only after Firebase is ready.
    while (!FirebaseReady())
        co_await engine::NextFrame{};
    LogEvents::Log(LogEvents::OPEN_APP_FROM_NOTIFICATION);
    Logger::d("Open app from notification!!!");
}

engine::NotificationChannel NotificationController::Channel() {
    engine::NotificationChannel channel;
    // Must be the id that SendNotification posts to.
    channel.id = CHANNEL_ID;
    channel.name = "Tilvara Channel";
    channel.description = "Generic notifications";
    channel.importance = engine::NotificationImportance::High;
    channel.canBypassDnd = false;
    channel.canShowBadge = true;
    channel.enableLights = true;
    channel.enableVibration = true;
    channel.lockScreenVisibility = engine::LockScreenVisibility::Private;
    return channel;
}

// Walks the pattern in runs of one repeated character, the length of the run choosing the form.
// For 5 March 2024 at 09:07, "dd/MM/yyyy HH:mm" gives "05/03/2024 09:07"; the slashes, the space
// and the colon are copied by the default case.
std::string NotificationController::FormatDate(const engine::LocalDateTime& date,
                                               std::string_view pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        switch (c) {
        case 'd':
            if (run <= 2)
                AppendNumber(out, date.day, run);
            else
                AppendName(out, DAY_NAMES[engine::Clock::DayOfWeek(date)], run);
            break;
        case 'M':
            // The clamp on the month name keeps the table index valid for a month outside 1 to 12:
            // 0 gives January, 13 gives December.
            if (run <= 2)
                AppendNumber(out, date.month, run);
            else
                AppendName(out, MONTH_NAMES[std::clamp(date.month, 1, 12) - 1], run);
            break;
        case 'y':
            // One or two letters give the year within its century: for 2005, "yy" gives "05" and
            // "y" gives "5". Longer runs give the full year, padded to the run.
            if (run <= 2)
                AppendNumber(out, date.year % 100, run);
            else
                AppendNumber(out, date.year, run);
            break;
        case 'H':
            // Clock parts are padded to two digits at most, however long the run is.
            AppendNumber(out, date.hour, std::min<size_t>(run, 2));
            break;
        case 'h':
            // The 12-hour clock has no 0: hour 0 and hour 12 both give 12, and hour 13 gives 1.
            AppendNumber(out, date.hour % 12 == 0 ? 12 : date.hour % 12, std::min<size_t>(run, 2));
            break;
        case 'm':
            AppendNumber(out, date.minute, std::min<size_t>(run, 2));
            break;
        case 's':
            AppendNumber(out, date.second, std::min<size_t>(run, 2));
            break;
        case '\'':
        case '"': {
            // Quoted text is copied as it stands up to the next quote of the same kind; without a
            // closing one, the rest of the pattern is literal.
            const size_t end = pattern.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            // The position is already past the closing quote, so `continue` skips the step by
            // `run` at the end of the loop.
            i = end == std::string_view::npos ? pattern.size() : end + 1;
            continue;
        }
        case '\\':
            // A backslash makes the next character literal; at the end of the pattern it adds
            // nothing.
            if (i + 1 < pattern.size())
                out += pattern[i + 1];
            i += 2;
            continue;
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

// Gives an empty array, not null, when there is no notification facility.
nlohmann::json DescribeNotifications() {
    nlohmann::json scheduled = nlohmann::json::array();
    if (const engine::LocalNotifications* facility = engine::Services::Current().notifications)
        for (const engine::LocalNotification& n : facility->scheduled())
            scheduled.push_back(engine::ToJson(n));
    return scheduled;
}

} // namespace Orvo
