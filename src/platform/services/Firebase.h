// The analytics, crash-report and readiness roles of the Firebase client. The game checks
// readiness once; after that events and crash-report lines may be sent. Implementations:
// DesktopFirebase (files in the data folder) and FakeFirebase (tests).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

const char* ToString(DependencyStatus status);
// Parses a status name as written above; an unknown name fails.
Result<DependencyStatus> ParseDependencyStatus(std::string_view name);

class Firebase {
public:
    // Long unattended runs keep only the first events; enough for any state document.
    static constexpr size_t MAX_RECORDED_EVENTS = 20000;

    virtual ~Firebase() = default;
    // Answers asynchronously, on the main thread at the start of a later frame.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void CrashlyticsLog(std::string_view line) = 0;
    // Every event name received so far, oldest first (capped for very long runs).
    const std::vector<std::string>& events() const { return m_Events; }

protected:
    void Record(std::string_view name);
    std::vector<std::string> m_Events;
};

} // namespace engine
