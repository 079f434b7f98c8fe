// The desktop stand-in for the Facebook client: it is initialised after a delay of game time;
// the activation and app events go to analytics.jsonl in the data folder.
#pragma once

#include <filesystem>

#include "platform/services/AppendFile.h"
#include "platform/services/Facebook.h"

namespace engine {

class MainThreadQueue;

class DesktopFacebook : public Facebook {
public:
    DesktopFacebook(MainThreadQueue& mainThread, const std::filesystem::path& dataDir,
                    double readySeconds);
    void Init(std::function<void()> done) override;
    bool IsInitialized() const override { return m_Initialized; }
    void ActivateApp() override;
    void LogAppEvent(std::string_view name) override;

private:
    MainThreadQueue& m_MainThread;
    AppendFile m_Analytics;
    double m_ReadySeconds;
    bool m_Initialized = false;
    bool m_Initializing = false;
};

} // namespace engine
