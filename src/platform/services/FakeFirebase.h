// The Firebase client for tests: readiness is answered when the test says so.
#pragma once

#include <optional>

#include "platform/services/Firebase.h"

namespace engine {

class FakeFirebase : public Firebase {
public:
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        m_Pending = std::move(done);
        ++checks;
    }
    void LogEvent(std::string_view name) override { Record(name); }
    void CrashlyticsLog(std::string_view line) override { crashLines.emplace_back(line); }
    // Answers the pending readiness check, as the main thread would deliver it.
    void Resolve(DependencyStatus status) {
        if (auto done = std::move(m_Pending)) {
            m_Pending = nullptr;
            done(status);
        }
    }
    bool HasPendingCheck() const { return static_cast<bool>(m_Pending); }

    std::vector<std::string> crashLines;
    int checks = 0;

private:
    std::function<void(DependencyStatus)> m_Pending;
};

} // namespace engine
