// The desktop stand-in for the Firebase client. Readiness answers after a delay of game
// time; events go to analytics.jsonl and crash-report lines to crash.log in the data folder.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/services/AppendFile.h"
#include "platform/services/Firebase.h"

namespace engine {

class MainThreadQueue;

class DesktopFirebase : public Firebase {
public:
    DesktopFirebase(MainThreadQueue& mainThread, const std::filesystem::path& dataDir,
                    double readySeconds, DependencyStatus status);
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(std::string_view name) override;
    void CrashlyticsLog(std::string_view line) override;

private:
    MainThreadQueue& m_MainThread;
    AppendFile m_Analytics;
    AppendFile m_Crash;
    double m_ReadySeconds;
    DependencyStatus m_Status;
};

} // namespace engine
