/*
 * Answers initialisation through the main-thread queue and appends activations and app events as
 * lines to an analytics file. Both logging methods write whether or not initialisation has
 * finished.
 */
#include "platform/services/DesktopFacebook.h"

#include "platform/core/MainThreadQueue.h"

namespace engine {

DesktopFacebook::DesktopFacebook(MainThreadQueue& mainThread, const std::filesystem::path& dataDir,
                                 double readySeconds)
    : m_MainThread(mainThread), m_Analytics(DataFile(dataDir, "analytics.jsonl")),
      m_ReadySeconds(readySeconds) {}

void DesktopFacebook::Init(std::function<void()> done) {
    if (m_Initialized) {
        // An already initialised client still answers through the queue, not from inside this
        // call.
        if (done)
            m_MainThread.Post(std::move(done));
        return;
    }
    m_Initializing = true;
    m_MainThread.PostDelayed(m_ReadySeconds, [this, done = std::move(done)] {
        // The flags change before the callback runs, so it already sees IsInitialized return true.
        m_Initialized = true;
        m_Initializing = false;
        if (done)
            done();
    });
}

void DesktopFacebook::ActivateApp() {
    m_Activated = true;
    m_Analytics.AppendLine(AnalyticsLine("facebook", "fb_mobile_activate_app"));
}

void DesktopFacebook::LogAppEvent(std::string_view name) {
    Record(name);
    m_Analytics.AppendLine(AnalyticsLine("facebook", name));
}

} // namespace engine
