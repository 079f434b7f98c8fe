#include "platform/services/DesktopFirebase.h"

#include "platform/core/MainThreadQueue.h"

namespace engine {
DesktopFirebase::DesktopFirebase(MainThreadQueue& mainThread, const std::filesystem::path& dataDir,
                                 double readySeconds, DependencyStatus status)
    : m_MainThread(mainThread), m_Analytics(DataFile(dataDir, "analytics.jsonl")),
      m_Crash(DataFile(dataDir, "crash.log")), m_ReadySeconds(readySeconds), m_Status(status) {}

void DesktopFirebase::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    DependencyStatus status = m_Status;
    m_MainThread.PostDelayed(m_ReadySeconds, [done = std::move(done), status] {
        if (done)
            done(status);
    });
}

void DesktopFirebase::LogEvent(std::string_view name) {
    Record(name);
    m_Analytics.AppendLine(AnalyticsLine("firebase", name));
}

void DesktopFirebase::CrashlyticsLog(std::string_view line) {
#if defined(__EMSCRIPTEN__)
    // A page's crash log would be its console, which already shows every diagnostic line.
    (void)line;
#else
    m_Crash.AppendLine(line);
#endif
}

} // namespace engine
