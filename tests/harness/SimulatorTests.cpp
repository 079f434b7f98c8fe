// The designers' simulation: the whole game, animated frame by frame with the bot dragging
// blocks by touch, takes the same model steps as the rules played alone from the same seed,
// placement by placement, and so gives the same report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "harness/AutoPlayer.h"
#include "harness/Simulator.h"
#include "platform/core/Random.h"
#include "support/GameFixture.h"

namespace {

TEST(SimulatorTest, TheAnimatedGameTakesTheSameModelStepsAsTheRulesAlone) {
    constexpr int GAMES = 3;
    for (uint64_t seed : {1u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::Seed(seed);
        Orvo::app::SimulationStats byRules;
        byRules.TraceModels();
        Orvo::app::PlayByRules(GAMES, byRules);

        engine::Random::Seed(seed);
        test::PlayScene s;
        Orvo::app::SimulationStats animated;
        animated.TraceModels();
        Orvo::app::AutoPlayer bot(s.input);
        for (int i = 0; i < 400000 && animated.gamesFinished() < GAMES; ++i) {
            bot.BeforeFrame(static_cast<int64_t>(s.t.frame()));
            s.t.Step();
            animated.AfterFrame();
        }
        ASSERT_EQ(animated.gamesFinished(), GAMES);
        const auto& a = animated.models();
        const auto& r = byRules.models();
        ASSERT_FALSE(r.empty());
        const auto diverged = std::mismatch(a.begin(), a.end(), r.begin(), r.end());
        EXPECT_TRUE(diverged.first == a.end() && diverged.second == r.end())
            << "placement " << (diverged.first - a.begin()) << " of " << r.size() << ": animated "
            << (diverged.first == a.end() ? "(none)" : *diverged.first) << "\nby the rules "
            << (diverged.second == r.end() ? "(none)" : *diverged.second);
        EXPECT_EQ(animated.Report(), byRules.Report());
    }
}

} // namespace
