// The Facebook client's start, app activation and app events. Implementations:
// DesktopFacebook (analytics.jsonl in the data folder) and FakeFacebook (tests).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Facebook {
public:
    virtual ~Facebook() = default;
    // Initialises asynchronously; `done` runs on the main thread once initialised.
    virtual void Init(std::function<void()> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(std::string_view name) = 0;
    const std::vector<std::string>& events() const { return m_Events; }
    bool activated() const { return m_Activated; }

protected:
    void Record(std::string_view name);
    std::vector<std::string> m_Events;
    bool m_Activated = false;
};

} // namespace engine
