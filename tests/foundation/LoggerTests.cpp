// The log's exact text forms, the preference wrapper's true/false rule, and analytics
// events reaching only the services that are ready.
#include <gtest/gtest.h>

#include <array>

#include "foundation/LogEvents.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "support/TestWorld.h"

namespace {

struct LoggerTest : ::testing::Test {
    test::TestWorld t;
    std::string LastLine() { return engine::Log::RecentLines().back(); }
};

TEST_F(LoggerTest, TextForms) {
    Logger::d("ids", std::vector<int>{3, 5, 8});
    EXPECT_EQ(LastLine(), "ids: 3 - 5 - 8");
    Logger::d("ids", std::vector<int>{});
    EXPECT_EQ(LastLine(), "ids: ");
    std::array<int, 2> arr{1, 2};
    Logger::d("arr", std::span<const int>(arr));
    EXPECT_EQ(LastLine(), "arr: 1 - 2");
    // In the list form each value is followed by a space, so a text that already ends in one gives
    // two before the 0, and the line itself ends in a space. The vector and span forms put " - "
    // between values only.
    Logger::d({"Is Play Service Available: ", 0});
    EXPECT_EQ(LastLine(), "Is Play Service Available:  0 ");
    Logger::e({"a", 1.5, true});
    EXPECT_EQ(LastLine(), "a 1.5 True ");
}

TEST_F(LoggerTest, LinesReachCrashReportsOnlyOnceFirebaseIsReadyAndNeverCreateAManager) {
    Logger::d("before any manager");
    EXPECT_FALSE(Orvo::GameManager::s_InstanceExists()) << "a log line creates no game manager";
    EXPECT_TRUE(t.firebase.crashLines.empty());

    auto* manager = t.world.CreateGameObject("GameManager")->AddComponent<Orvo::GameManager>();
    Logger::d("manager, Firebase not ready");
    manager->InitFirebase();
    // Starting Firebase is not enough: lines are held back from crash reports until its dependency
    // check resolves as available.
    Logger::e("still waiting for Firebase");
    EXPECT_TRUE(t.firebase.crashLines.empty())
        << "nothing reaches crash reports before it is ready";
    t.firebase.Resolve(engine::DependencyStatus::Available);
    Logger::d("after Firebase is ready");
    Logger::e({"an error", 3});
    // Keeps the index size - 2 in range. Counting from the end lets other lines arrive before
    // these two without upsetting the test.
    ASSERT_GE(t.firebase.crashLines.size(), 2u);
    EXPECT_EQ(t.firebase.crashLines[t.firebase.crashLines.size() - 2], "after Firebase is ready");
    EXPECT_EQ(t.firebase.crashLines.back(), "an error 3 ");
}

TEST_F(LoggerTest, EventsReachOnlyReadyServices) {
    t.world.CreateGameObject("GameManager")->AddComponent<Orvo::GameManager>();
    LogEvents::Log(LogEvents::OPEN_APP);
    EXPECT_TRUE(t.firebase.events().empty()) << "Firebase is not ready yet";
    EXPECT_TRUE(t.facebook.events().empty());
    t.facebook.Resolve();
    LogEvents::Log(LogEvents::BUTTON_PAUSE);
    // An exact match, so the opening event logged before Facebook was ready is shown to be
    // dropped, not queued and sent later.
    EXPECT_EQ(t.facebook.events(), std::vector<std::string>{"Button_pause"});
    EXPECT_TRUE(t.firebase.events().empty());
}

TEST(LogEventsTest, InterstitialNames) {
    using Orvo::InterstitialType;
    EXPECT_EQ(LogEvents::Format(LogEvents::FULL_LOAD, InterstitialType::GAME_OVER),
              "gameover_full__load");
    EXPECT_EQ(LogEvents::Format(LogEvents::FULL_CLICKED, InterstitialType::LOST_FOCUS),
              "backtoground_full__clicked");
    // NONE adds no prefix, which leaves the name starting with its underscore; the value 9 below
    // is treated the same way.
    EXPECT_EQ(LogEvents::Format(LogEvents::FULL_LOADED, InterstitialType::NONE), "_full__loaded");
    EXPECT_EQ(LogEvents::Format(LogEvents::FULL_FAILED, static_cast<InterstitialType>(9)),
              "_full__failed");
}

TEST_F(LoggerTest, GetBoolIsTrueOnlyForExactlyOne) {
    using Orvo::PrefsUtils;
    PrefsUtils::SetInt("k", 2);
    // The default applies only to an absent key: a stored 2 reads as false even though the default
    // is true.
    EXPECT_FALSE(PrefsUtils::GetBool("k", true));
    PrefsUtils::SetInt("k", 1);
    EXPECT_TRUE(PrefsUtils::GetBool("k"));
    EXPECT_TRUE(PrefsUtils::GetBool("absent", true));
    EXPECT_FALSE(PrefsUtils::GetBool("absent", false));
    PrefsUtils::SetBool("b", true);
    EXPECT_EQ(PrefsUtils::GetInt("b", 0), 1);
}

} // namespace
