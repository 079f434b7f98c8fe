// The quit popup: its show and hide timelines (the state changes only at their ends, and a
// second call restarts the same direction), no closes it, yes ends the app with the scores
// stored by the focus loss that the runtime delivers before quitting; neither plays a click.
#include <gtest/gtest.h>

#include "platform/render/ui/Image.h"
#include "score/ScoreController.h"
#include "screens/MenuScene.h"

namespace {

using State = GUIQuit::State;

TEST(QuitTest, ShowAndHideEachTakeOneSecondAndASecondCallStartsAgain) {
    test::MenuScene m;
    GUIQuit& quit = *m.quit;
    engine::GameObject* panel = quit.m_ContainerRectTrans.Get();
    engine::ui::Image* shadow = quit.m_ShadowImage.Get();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(shadow->enabled());

    quit.Show();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(shadow->enabled());
    EXPECT_FLOAT_EQ(shadow->color.a, 0.0f);
    EXPECT_FLOAT_EQ(panel->rectTransform()->anchoredPosition.x, GUIQuit::HIDDEN_X);
    EXPECT_TRUE(m.Describe()["screens"]["quit"]);
    m.s.t.Step(20);
    quit.Show();
    EXPECT_FLOAT_EQ(panel->rectTransform()->anchoredPosition.x, GUIQuit::HIDDEN_X);
    // Two buttons: 0.7 + 0.2 + 0.1 = 1.0 s.
    m.s.t.Step(59);
    EXPECT_EQ(quit.state(), State::HIDING);
    m.s.t.Step(2);
    EXPECT_EQ(quit.state(), State::SHOWING);
    EXPECT_FLOAT_EQ(panel->rectTransform()->anchoredPosition.x, 0.0f);
    EXPECT_NEAR(shadow->color.a, GUIQuit::SHADOW_ALPHA, 1e-4f);
    for (const auto& b : quit.m_ButtonTransArray)
        EXPECT_EQ(b->transform().localScale, (engine::Vec3{0.75f, 0.75f, 0.75f}));

    quit.Hide();
    m.s.t.Step(59);
    EXPECT_EQ(quit.state(), State::SHOWING);
    EXPECT_TRUE(m.Describe()["screens"]["quit"]) << "shown until the hide has finished";
    m.s.t.Step(2);
    EXPECT_EQ(quit.state(), State::HIDING);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(shadow->enabled());
    EXPECT_FALSE(m.Describe()["screens"]["quit"]);
}

TEST(QuitTest, NoClosesThePopupAndYesEndsTheAppWithTheScoresStored) {
    test::MenuScene m;
    m.ServicesReady();
    m.manager().scoreController()->AddScore(37);
    const int clicks = m.Clicks();
    m.quit->Show();
    m.s.t.Step(61);
    ASSERT_TRUE(m.Click("QuitNoButton"));
    ASSERT_TRUE(m.StepUntil([&] { return m.quit->state() == State::HIDING; }));
    EXPECT_FALSE(m.quit->isShown());
    EXPECT_FALSE(m.world().quitRequested());

    m.quit->Show();
    m.s.t.Step(61);
    ASSERT_TRUE(m.Click("QuitYesButton"));
    EXPECT_TRUE(m.world().quitRequested());
    EXPECT_EQ(m.Clicks(), clicks) << "the quit popup plays no click";

    std::vector<test::TracedEvent> events =
        m.Traced({"show_popup_game_quit", "No_Quit", "Yes_Quit"});
    std::vector<std::string> names;
    for (const auto& e : events)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"show_popup_game_quit", "No_Quit",
                                               "show_popup_game_quit", "Yes_Quit"}));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_FALSE(events[3].quitRequested) << "the event goes out before the app quits";

    // What the runtime does once its frame loop has ended on the request.
    EXPECT_NE(m.s.t.prefs.GetInt("prefs_last_score", -1), 37);
    m.world().DeliverFocusNow(false);
    m.world().SendApplicationQuit();
    EXPECT_EQ(m.s.t.prefs.GetInt("prefs_last_score", -1), 37);
}

} // namespace
