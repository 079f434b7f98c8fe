// The remote configuration role of the Firebase client: one fetch of key/value texts from
// the server, activated at once on success, then read key by key. Implementations:
// DesktopRemoteConfig (an HTTP address) and FakeRemoteConfig (tests).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// How the fetch task ended.
enum class FetchTaskStatus { Completed, Faulted, Cancelled };
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

// The service's record of its last fetch.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    // While throttled, fetches fail at once until this time.
    std::chrono::system_clock::time_point throttledEndTime{};
    // When the last successful fetch completed.
    std::chrono::system_clock::time_point fetchTime{};
};

struct FetchResult {
    FetchTaskStatus task = FetchTaskStatus::Faulted;
    // The fetch information as it stood when the task ended.
    ConfigInfo info;
};

class RemoteConfig {
public:
    using FetchCallback = std::function<void(FetchResult)>;

    virtual ~RemoteConfig() = default;
    // Fetches from the server, never from a cache; on success the fetched values replace
    // the active ones. `done` runs once, on the main thread at the start of a later frame.
    virtual void FetchAndActivate(FetchCallback done) = 0;
    // The active value of `key`; the empty text for a key the active values do not hold.
    virtual std::string GetString(std::string_view key) const = 0;
    virtual ConfigInfo info() const = 0;
};

} // namespace engine
