// A remote configuration service for tests: a fetch waits until the test answers it, and
// the answer is delivered at once, as the main thread would deliver it.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/RemoteConfig.h"

namespace engine {

class FakeRemoteConfig : public RemoteConfig {
public:
    void FetchAndActivate(FetchCallback done) override {
        m_Pending = std::move(done);
        m_Info.lastFetchStatus = LastFetchStatus::Pending;
        ++fetches;
    }
    std::string GetString(std::string_view key) const override {
        askedKeys.emplace_back(key);
        auto it = m_Active.find(key);
        return it == m_Active.end() ? std::string() : it->second;
    }
    ConfigInfo info() const override { return m_Info; }

    bool HasPendingFetch() const { return static_cast<bool>(m_Pending); }
    // Ends the pending fetch successfully with `values` as the active ones.
    void Succeed(std::map<std::string, std::string, std::less<>> values,
                 std::chrono::system_clock::time_point when = {}) {
        m_Active = std::move(values);
        m_Info.lastFetchStatus = LastFetchStatus::Success;
        m_Info.fetchTime = when;
        Resolve(FetchTaskStatus::Completed);
    }
    void Fail(FetchFailureReason reason,
              std::chrono::system_clock::time_point throttledUntil = {}) {
        m_Info.lastFetchStatus = LastFetchStatus::Failure;
        m_Info.lastFetchFailureReason = reason;
        m_Info.throttledEndTime = throttledUntil;
        Resolve(FetchTaskStatus::Faulted);
    }
    // Ends the pending fetch with any task outcome and fetch information.
    void Resolve(FetchTaskStatus task, const ConfigInfo& info) {
        m_Info = info;
        Resolve(task);
    }

    int fetches = 0;
    // Every key read so far, oldest first.
    mutable std::vector<std::string> askedKeys;

private:
    void Resolve(FetchTaskStatus task) {
        if (auto done = std::move(m_Pending)) {
            m_Pending = nullptr;
            done({task, m_Info});
        }
    }

    FetchCallback m_Pending;
    std::map<std::string, std::string, std::less<>> m_Active;
    ConfigInfo m_Info;
};

} // namespace engine
