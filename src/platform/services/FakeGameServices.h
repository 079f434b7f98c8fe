// A game services client for tests: sign-ins and score reports wait until the test answers
// them, and every call is recorded. The leaderboard screen opens the overlay when one is set,
// so a test sees what the player would.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/services/GameServices.h"

namespace engine {

class FakeGameServices : public GameServices {
public:
    struct Report {
        int64_t score;
        std::string leaderboardId;
    };

    void Initialize(const Configuration&) override { initialized = true; }
    void SetDebugLogging(bool enabled) override { debugLogging = enabled; }
    void Activate() override { activated = true; }
    void Authenticate(std::function<void(bool)> done) override {
        m_PendingSignIns.push_back(std::move(done));
        ++signIns;
    }
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override {
        reports.push_back({score, leaderboardId});
        m_PendingReports.push_back(std::move(done));
    }
    void ShowLeaderboardUI() override {
        ++shows;
        if (overlay() && !showingUI)
            showingUI = overlay()->Open({}, -1, [this] { showingUI = false; });
    }
    bool IsShowingUI() const override { return showingUI; }

    // Answers the oldest pending sign-in, as the main thread would deliver it.
    void AnswerSignIn(bool succeeded) { Answer(m_PendingSignIns, succeeded); }
    void AnswerReport(bool succeeded) { Answer(m_PendingReports, succeeded); }
    size_t pendingSignIns() const { return m_PendingSignIns.size(); }
    size_t pendingReports() const { return m_PendingReports.size(); }

    bool initialized = false;
    bool debugLogging = false;
    bool activated = false;
    bool showingUI = false;
    int signIns = 0;
    int shows = 0;
    std::vector<Report> reports;

private:
    static void Answer(std::vector<std::function<void(bool)>>& pending, bool outcome) {
        if (pending.empty())
            return;
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        if (done)
            done(outcome);
    }

    std::vector<std::function<void(bool)>> m_PendingSignIns;
    std::vector<std::function<void(bool)>> m_PendingReports;
};

} // namespace engine
