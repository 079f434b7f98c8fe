/*
 * Fetches a flat set of text values over HTTP and serves lookups from the last set that arrived
 * whole. FetchAndActivate either answers at once from a running throttle or sends a request, whose
 * answer goes through Finish and, on any failure there, through Fail. Both update m_Info first and
 * then copy it into the result, so the callback and info() agree. A failed fetch leaves the active
 * values untouched.
 */
#include "platform/services/DesktopRemoteConfig.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

namespace engine {

Result<RemoteConfigValues> ParseRemoteConfigBody(std::string_view body) {
    const nlohmann::json document = ParseOutsideJson(body);
    if (document.is_discarded() || !document.is_object())
        return Status::Failed("the answer is not a JSON object");
    RemoteConfigValues values;
    // One value of another type rejects the whole body: {"a":"1","b":2} gives a failure, not a map
    // holding only a.
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string())
            return Status::Failed("the value of \"" + key + "\" is not a text");
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

DesktopRemoteConfig::DesktopRemoteConfig(MainThreadQueue& mainThread, Options options)
    : m_MainThread(mainThread), m_Options(std::move(options)),
      m_Alive(std::make_shared<bool>(true)), m_Http(mainThread) {}

// Dropping m_Alive, whose only strong owner is this object, turns a throttled answer still in the
// queue into a no-op.
DesktopRemoteConfig::~DesktopRemoteConfig() = default;

std::chrono::system_clock::time_point DesktopRemoteConfig::Now() const {
    return Clock::SystemNow();
}

void DesktopRemoteConfig::FetchAndActivate(FetchCallback done) {
    if (m_Info.lastFetchFailureReason == FetchFailureReason::Throttled &&
        Now() < m_Info.throttledEndTime) {
        // Still throttled: answer as the service does, without asking the server.
        FetchResult result{FetchTaskStatus::Faulted, m_Info};
        // The queue can outlive this object, so the posted task holds a weak reference and tests
        // it before calling back. Posting also keeps the callback from running inside
        // FetchAndActivate.
        std::weak_ptr<bool> alive = m_Alive;
        m_MainThread.Post([alive, done = std::move(done), result]() mutable {
            if (alive.lock() && done)
                done(result);
        });
        return;
    }
    m_Info.lastFetchStatus = LastFetchStatus::Pending;
    if (m_Options.url.empty())
        Log::Debug("Remote config: no remote_config_url is set, so the fetch fails");
    HttpRequest request{m_Options.url, m_Options.timeoutSeconds, m_Options.maxBytes};
    m_Http.Get(std::move(request), [this, done = std::move(done)](HttpResult answer) {
        FetchResult result = Finish(answer);
        if (done)
            done(result);
    });
}

std::string DesktopRemoteConfig::GetString(std::string_view key) const {
    // The map's std::less<> comparator lets find take the string_view without building a string.
    auto it = m_Active.find(key);
    return it == m_Active.end() ? std::string() : it->second;
}

FetchResult DesktopRemoteConfig::Fail(FetchFailureReason reason, const std::string& why) {
    // With no address, FetchAndActivate has already logged the reason, so a second line is left
    // out.
    if (!m_Options.url.empty())
        Log::Debug("Remote config: the fetch failed: " + why);
    m_Info.lastFetchStatus = LastFetchStatus::Failure;
    m_Info.lastFetchFailureReason = reason;
    return {FetchTaskStatus::Faulted, m_Info};
}

FetchResult DesktopRemoteConfig::Finish(const HttpResult& answer) {
    if (answer.status == 429 && answer.retryAfterSeconds) {
        // The wait is held between zero and a day: 90000 s becomes 86400 s, and -5 s becomes 0,
        // which ends the throttle at once.
        const double seconds = std::clamp(*answer.retryAfterSeconds, 0.0, MAX_THROTTLE_SECONDS);
        m_Info.throttledEndTime =
            Now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::duration<double>(seconds));
        // The end time must be set before this call, because Fail copies m_Info into the result.
        return Fail(FetchFailureReason::Throttled, "throttled by the server");
    }
    if (!answer.ok)
        return Fail(FetchFailureReason::Error, answer.error);

    Result<RemoteConfigValues> values = ParseRemoteConfigBody(answer.body);
    if (!values)
        return Fail(FetchFailureReason::Error, values.error());
    // The new set replaces the old one as a whole, so a key absent from this answer is gone.
    m_Active = std::move(values).value();
    m_Info.lastFetchStatus = LastFetchStatus::Success;
    m_Info.fetchTime = Now();
    return {FetchTaskStatus::Completed, m_Info};
}

} // namespace engine
