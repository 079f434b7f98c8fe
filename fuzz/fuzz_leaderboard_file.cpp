// leaderboard.json read by the desktop game services when a score is posted and the list is
// shown: any file is read or moved aside, the posted score is kept, the list comes best first
// and names each player once.
#include <algorithm>
#include <set>

#include "FuzzTarget.h"
#include "platform/services/DesktopGameServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::ScratchDir dir;
    test::ScratchDir::Write(dir.path() / "leaderboard.json", fuzz::Bytes(data, size));
    engine::DesktopGameServices services(dir.path(), true, "fuzz");
    services.Initialize({});
    services.Activate();
    services.Authenticate(nullptr);
    services.ReportScore(42, "board", nullptr);
    const auto scores = services.Scores("board");
    test::ReadOutcome outcome;
    outcome.Expect(std::is_sorted(scores.begin(), scores.end(),
                                  [](const auto& a, const auto& b) { return a.score > b.score; }),
                   "the list comes best first");
    outcome.Expect(
        std::any_of(scores.begin(), scores.end(), [](const auto& e) { return e.score >= 42; }),
        "the posted score is kept");
    std::set<std::string> players;
    for (const auto& e : scores)
        outcome.Expect(players.insert(e.player).second, "each player is listed once");
    return fuzz::Report(outcome);
}
