// Sign-in on demand, score report and the leaderboard display.
#pragma once

#include "foundation/Singleton.h"

namespace Orvo {

class LeaderboardManager : public Singleton<LeaderboardManager> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.LeaderboardManager";

    void Configure() { m_Configured = true; }
    bool configured() const { return m_Configured; }

private:
    bool m_Configured = false;
};

} // namespace Orvo
