// Desktop stand-in for the remote configuration service: a fetch is an HTTP GET of one
// address answering a JSON object whose values are all texts. No address, a network or HTTP
// error, or any other body fails the fetch; a 429 answer with Retry-After throttles it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/services/Http.h"
#include "platform/services/RemoteConfig.h"

namespace engine {

class MainThreadQueue;

using RemoteConfigValues = std::map<std::string, std::string, std::less<>>;

// The values of a fetched body: a JSON object whose values are all texts; otherwise a failure
// saying why.
Result<RemoteConfigValues> ParseRemoteConfigBody(std::string_view body);

class DesktopRemoteConfig : public RemoteConfig {
public:
    static constexpr double TIMEOUT_SECONDS = 10.0;
    static constexpr std::size_t MAX_BYTES = 1u << 20;
    // Longest throttle a server can ask for; a longer Retry-After is cut to this.
    static constexpr double MAX_THROTTLE_SECONDS = 24.0 * 3600.0;

    struct Options {
        // Empty: no server is configured and every fetch fails.
        std::string url;
        double timeoutSeconds = TIMEOUT_SECONDS;
        std::size_t maxBytes = MAX_BYTES;
    };

    // `mainThread` must outlive this object, which must be destroyed before its World:
    // destruction cancels a fetch in flight and waits for its thread.
    DesktopRemoteConfig(MainThreadQueue& mainThread, Options options);
    ~DesktopRemoteConfig() override;

    void FetchAndActivate(FetchCallback done) override;
    std::string GetString(std::string_view key) const override;
    ConfigInfo info() const override { return m_Info; }

private:
    std::chrono::system_clock::time_point Now() const;
    FetchResult Finish(const HttpResult& answer);
    FetchResult Fail(FetchFailureReason reason, const std::string& why);

    MainThreadQueue& m_MainThread;
    Options m_Options;
    RemoteConfigValues m_Active;
    ConfigInfo m_Info;
    std::shared_ptr<bool> m_Alive;
    // Last, so it is destroyed first and no result reaches a half-destroyed object.
    HttpClient m_Http;
};

} // namespace engine
