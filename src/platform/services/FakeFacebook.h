// The Facebook client for tests: initialisation completes when the test says so.
#pragma once

#include "platform/services/Facebook.h"

namespace engine {

class FakeFacebook : public Facebook {
public:
    void Init(std::function<void()> done) override {
        m_Pending = std::move(done);
        ++inits;
    }
    bool IsInitialized() const override { return initialized; }
    void ActivateApp() override { m_Activated = true; }
    void LogAppEvent(std::string_view name) override { Record(name); }
    void Resolve() {
        initialized = true;
        if (auto done = std::move(m_Pending)) {
            m_Pending = nullptr;
            done();
        }
    }

    bool initialized = false;
    int inits = 0;

private:
    std::function<void()> m_Pending;
};

} // namespace engine
