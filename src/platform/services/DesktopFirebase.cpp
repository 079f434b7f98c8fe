/*
 * Answers readiness requests with delayed tasks on the main-thread queue and appends events as
 * JSON lines to files in the data folder. The Firebase side reports the dependency status given at
 * construction, while the Facebook side becomes initialised when its task runs. Both put events in
 * analytics.jsonl, where the service field tells them apart.
 */
#include "platform/services/DesktopFirebase.h"

#include <nlohmann/json.hpp>

#include "platform/core/MainThreadQueue.h"

namespace engine {
namespace {

// No data folder (a simulation) keeps nothing on disk.
std::filesystem::path InFolder(const std::filesystem::path& dataDir, const char* name) {
    // Joining a name to an empty folder would give a relative path in the working directory.
    return dataDir.empty() ? std::filesystem::path() : dataDir / name;
}

// Gives one compact object, such as {"event":"start","service":"firebase"}. The replace handler
// turns bytes that are not UTF-8 into U+FFFD; the default one would throw.
std::string EventLine(const char* service, std::string_view name) {
    return nlohmann::json{{"service", service}, {"event", name}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

DesktopFirebase::DesktopFirebase(MainThreadQueue& mainThread, const std::filesystem::path& dataDir,
                                 double readySeconds, DependencyStatus status)
    : m_MainThread(mainThread), m_Analytics(InFolder(dataDir, "analytics.jsonl")),
      m_Crash(InFolder(dataDir, "crash.log")), m_ReadySeconds(readySeconds), m_Status(status) {}

void DesktopFirebase::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // The status is copied so the delayed task needs nothing from this object.
    DependencyStatus status = m_Status;
    m_MainThread.PostDelayed(m_ReadySeconds, [done = std::move(done), status] {
        if (done)
            done(status);
    });
}

void DesktopFirebase::LogEvent(std::string_view name) {
    Record(name);
    m_Analytics.AppendLine(EventLine("firebase", name));
}

void DesktopFirebase::CrashlyticsLog(std::string_view line) {
    m_Crash.AppendLine(line);
}

DesktopFacebook::DesktopFacebook(MainThreadQueue& mainThread, const std::filesystem::path& dataDir,
                                 double readySeconds)
    : m_MainThread(mainThread), m_Analytics(InFolder(dataDir, "analytics.jsonl")),
      m_ReadySeconds(readySeconds) {}

void DesktopFacebook::Init(std::function<void()> done) {
    if (m_Initialized) {
        if (done)
            m_MainThread.Post(std::move(done));
        return;
    }
    m_Initializing = true;
    m_MainThread.PostDelayed(m_ReadySeconds, [this, done = std::move(done)] {
        // Set before the callback, which may check the state itself.
        m_Initialized = true;
        m_Initializing = false;
        if (done)
            done();
    });
}

void DesktopFacebook::ActivateApp() {
    m_Activated = true;
    m_Analytics.AppendLine(EventLine("facebook", "fb_mobile_activate_app"));
}

void DesktopFacebook::LogAppEvent(std::string_view name) {
    Record(name);
    m_Analytics.AppendLine(EventLine("facebook", name));
}

} // namespace engine
