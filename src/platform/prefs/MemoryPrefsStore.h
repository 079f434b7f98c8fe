// A preference store that lives in memory only, for tests and runs that must not touch disk.
// Save keeps nothing but is counted, so tests can check that a writer saved.
#pragma once

#include "platform/prefs/PrefsStore.h"

namespace engine {

class MemoryPrefsStore final : public PrefsStore {
public:
    Status Save() override {
        ++m_SaveCount;
        return {};
    }
    int SaveCount() const { return m_SaveCount; }

private:
    int m_SaveCount = 0;
};

} // namespace engine
