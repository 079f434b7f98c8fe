// The menu bar: its resting height by screen shape, the pause menu's open and close (a
// second press is never blocked, replay, leaderboard and home wait for the animation), the
// sound switch and what the next start shows, and the order of click, event and action of
// every button.
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/ui/Image.h"
#include "screens/GUIHome.h"
#include "screens/GUIMovementItem.h"
#include "screens/MenuScene.h"

namespace {

using Orvo::MenuBar;

// The bar's height depends on the ratio of height to width. The cases with 1920 / 1080 and 1280 /
// 720, both 1.78, rest at -105, while 2000 / 1060 = 1.89 and above rest at -165, so the border
// lies between 1.78 and 1.89.
TEST(MenuBarPlacementTest, RestsLowerOnTallScreens) {
    // The screen size is shared by all tests in the process, so it is kept here and put back at
    // the end.
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    struct Case {
        int w, h;
        float y;
    };
    for (Case c : {Case{1080, 2160, -165.0f}, Case{1060, 2000, -165.0f}, Case{1080, 1920, -105.0f},
                   Case{720, 1280, -105.0f}, Case{1080, 2340, -165.0f}}) {
        // The size must be set before the world is built, since the bar has taken its height by
        // the time EndBuild returns.
        engine::Screen::SetSize(c.w, c.h);
        test::TestWorld t;
        t.world.BeginBuild();
        engine::GameObject* cam = t.world.CreateGameObject("Main Camera");
        cam->SetTag(engine::Camera::MAIN_CAMERA_TAG);
        cam->AddComponent<engine::Camera>();
        auto* bar = t.world.CreateUIObject("MenuBar")->AddComponent<MenuBar>();
        t.world.EndBuild();
        EXPECT_EQ(bar->rectTrans()->anchoredPosition.y, c.y) << c.w << "x" << c.h;
        // The bar also remembers this height as its original one, so the two must agree.
        EXPECT_EQ(bar->originalAnchoredPositionY(), c.y);
    }
    engine::Screen::SetSize(width, height);
}

// Opens, closes, reopens during the close and closes again, checking the row of buttons, the
// shadow, the fades and the described state at each rest.
TEST(MenuBarTest, PauseOpensAndClosesTheMenuAndASecondPressIsNeverBlocked) {
    test::MenuScene m;
    MenuBar& menu = *m.menu;
    const float duration = menu.m_AnimationDuration;
    auto* row = menu.m_ChildrenMovement.Get();
    ASSERT_NE(row, nullptr);
    // When closed, the row rests at its original place; when open, at its target place. The later
    // checks rely on this.
    EXPECT_EQ(row->rectTrans()->anchoredPosition, row->originalAnchorPosition());
    EXPECT_FALSE(menu.m_ShadowImage->enabled());
    EXPECT_FALSE(m.Describe()["screens"]["pauseMenu"]);

    ASSERT_TRUE(m.Click("MenuPauseButton"));
    EXPECT_EQ(menu.state(), MenuBar::State::SHOWED);
    EXPECT_TRUE(menu.m_ShadowImage->enabled());
    EXPECT_TRUE(m.Describe()["screens"]["pauseMenu"]);
    // Steps are frames of 1/60 s, and one more frame makes sure that the end is reached: a
    // duration of 0.5 s would give 30 + 1 = 31 steps.
    m.s.t.Step(static_cast<int>(duration * 60) + 1);
    EXPECT_FALSE(menu.animatingButtons());
    EXPECT_EQ(row->rectTrans()->anchoredPosition, row->targetAnchorPosition());
    // The scores and the buttons fade against each other: with the menu open the score groups are
    // at alpha 0 and the button images at 1, and closed it is the reverse.
    for (const auto& group : menu.m_ScroreCanvasGroup)
        EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    for (const auto& image : menu.m_ButtonImages)
        EXPECT_FLOAT_EQ(image->color.a, 1.0f);

    // Close, then open again while the close runs: the open is not blocked, and the close's
    // end does not cut the open's animation short.
    ASSERT_TRUE(m.Click("MenuPauseButton"));
    // The state and the shadow change with the press itself; only the row, the fades and the
    // described pause menu wait for the animation.
    EXPECT_EQ(menu.state(), MenuBar::State::HIDED);
    EXPECT_FALSE(menu.m_ShadowImage->enabled());
    EXPECT_TRUE(m.Describe()["screens"]["pauseMenu"]) << "shown until the close has finished";
    m.s.t.Step(10);
    ASSERT_TRUE(m.Click("MenuPauseButton"));
    EXPECT_EQ(menu.state(), MenuBar::State::SHOWED);
    // The close began 10 frames before the reopening, so its own end passed 6 frames ago, while
    // the opening has 4 frames left. If the end of the close stopped the opening,
    // animatingButtons() would be false here.
    m.s.t.Step(static_cast<int>(duration * 60) - 4);
    EXPECT_TRUE(menu.animatingButtons()) << "still opening";
    int clicks = m.Clicks();
    // The press reaches the button, so Click returns true, but the menu drops it: no click is
    // played and home stays closed.
    EXPECT_TRUE(m.Click("MenuHomeButton"));
    EXPECT_EQ(m.Clicks(), clicks) << "home is ignored while the menu opens";
    EXPECT_FALSE(m.manager().guiHome()->isShowing());
    // Brings the opening to duration + 2 frames, so it has run its full length from the second
    // press.
    m.s.t.Step(6);
    EXPECT_FALSE(menu.animatingButtons());
    EXPECT_EQ(row->rectTrans()->anchoredPosition, row->targetAnchorPosition());

    ASSERT_TRUE(m.Click("MenuPauseButton"));
    m.s.t.Step(static_cast<int>(duration * 60) + 1);
    EXPECT_FALSE(m.Describe()["screens"]["pauseMenu"]);
    EXPECT_EQ(row->rectTrans()->anchoredPosition, row->originalAnchorPosition());
    for (const auto& group : menu.m_ScroreCanvasGroup)
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    for (const auto& image : menu.m_ButtonImages)
        EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(menu.m_ScroreCanvasGroup.size(), 2u) << "the score and the high score fade";
}

TEST(MenuBarTest, TheMenuClosesWhenTheBoardIsHiddenUnderIt) {
    test::MenuScene m;
    ASSERT_TRUE(m.Click("MenuPauseButton"));
    m.s.t.Step(30);
    // The state and the shadow change in this very call; the 31 steps below are the 0.5 s of the
    // hide, 30 frames, and one more.
    m.manager().HideBoard(0.5f); // as a game lost with the menu open does
    EXPECT_EQ(m.menu->state(), MenuBar::State::HIDED);
    EXPECT_FALSE(m.menu->m_ShadowImage->enabled());
    m.s.t.Step(31);
    EXPECT_FALSE(m.Describe()["screens"]["pauseMenu"]);
    EXPECT_FLOAT_EQ(m.menu->rectTrans()->anchoredPosition.y, MenuBar::HIDDEN_Y);
}

TEST(MenuBarTest, SoundOffStoresTheSwitchStopsTheMusicAndTheNextStartShowsTheOffIcon) {
    test::MenuScene m;
    Orvo::SoundManager& sound = *Orvo::SoundManager::Instance();
    ASSERT_TRUE(sound.backgroundPlaying());
    EXPECT_EQ(m.menu->m_SoundImage->sprite, m.menu->m_SoundOnSprite);
    EXPECT_TRUE(m.Describe()["soundOn"]);

    ASSERT_TRUE(m.Click("MenuPauseButton"));
    m.s.t.Step(20);
    // Kept to prove that the switch is also saved, since a value only set would already be
    // returned by GetInt.
    const int saves = m.s.t.prefs.SaveCount();
    ASSERT_TRUE(m.Click("MenuSoundButton"));
    // The default of -1 differs from both valid values, so a key that was not written cannot pass
    // for off.
    EXPECT_EQ(m.s.t.prefs.GetInt("prefs_sound_switch", -1), 0);
    EXPECT_GT(m.s.t.prefs.SaveCount(), saves);
    EXPECT_FALSE(sound.backgroundPlaying());
    EXPECT_EQ(m.menu->m_SoundImage->sprite, m.menu->m_SoundOffSprite);
    EXPECT_FALSE(m.Describe()["soundOn"]);
    // The press itself still works with the sound off and closes the menu; only the count of
    // played clicks stays as it was.
    const int clicks = m.Clicks();
    ASSERT_TRUE(m.Click("MenuPauseButton"));
    EXPECT_EQ(m.Clicks(), clicks) << "no click sound with the sound off";

    // The next start of the game reads the switch.
    m.world().LoadScene("GamePlay");
    m.s.t.Step();
    ASSERT_TRUE(m.StepUntil([] { return test::PlayScene::Playing(); }, 1200));
    // The loaded scene has its own bar and popups, so the pointers kept from the old one must be
    // taken again before they are used.
    m.Wire();
    EXPECT_EQ(m.menu->m_SoundImage->sprite, m.menu->m_SoundOffSprite);
    // Instance() is asked again after the load; the reference taken at the start belongs to the
    // time before it.
    EXPECT_FALSE(Orvo::SoundManager::Instance()->backgroundPlaying());

    // And back on: the music starts again.
    ASSERT_TRUE(m.Click("MenuPauseButton"));
    m.s.t.Step(20);
    ASSERT_TRUE(m.Click("MenuSoundButton"));
    EXPECT_EQ(m.s.t.prefs.GetInt("prefs_sound_switch", -1), 1);
    EXPECT_TRUE(Orvo::SoundManager::Instance()->backgroundPlaying());
    EXPECT_EQ(m.menu->m_SoundImage->sprite, m.menu->m_SoundOnSprite);
}

// Presses the buttons in one long run, then reads the trace to see what had already happened when
// each event was sent.
TEST(MenuBarTest, EveryButtonPlaysTheClickThenSendsItsEventThenActs) {
    test::MenuScene m;
    m.ServicesReady();
    const float duration = m.menu->m_AnimationDuration;
    // Replay, leaderboard and home are ignored while the menu moves, so the run waits this many
    // frames after each opening.
    const int settle = static_cast<int>(duration * 60) + 2;
    const int clicks = m.Clicks();

    ASSERT_TRUE(m.Click("MenuPauseButton"));
    m.s.t.Step(settle);
    ASSERT_TRUE(m.Click("MenuSoundButton")); // off
    ASSERT_TRUE(m.Click("MenuSoundButton")); // the click is silent, the event is sent; on
    ASSERT_TRUE(m.Click("MenuLeaderboardButton"));
    EXPECT_EQ(m.menu->state(), MenuBar::State::HIDED) << "the leaderboard closes the menu";
    m.s.t.Step(settle);
    ASSERT_TRUE(m.Click("MenuPauseButton"));
    m.s.t.Step(settle);
    ASSERT_TRUE(m.Click("MenuReplayButton"));
    EXPECT_EQ(m.manager().state(), Orvo::GameState::Replaying);
    EXPECT_EQ(m.menu->state(), MenuBar::State::HIDED);
    // A replay runs through its own state first, and the next pause is pressed only after play has
    // begun again.
    ASSERT_TRUE(m.StepUntil([&] { return m.manager().state() == Orvo::GameState::Playing; }));
    m.s.t.Step(settle);
    ASSERT_TRUE(m.Click("MenuPauseButton"));
    m.s.t.Step(settle);
    ASSERT_TRUE(m.Click("MenuHomeButton"));
    EXPECT_EQ(m.menu->state(), MenuBar::State::HIDED);
    m.s.t.Step(40);
    EXPECT_TRUE(m.manager().guiHome()->isShowing());

    const std::vector<std::string> names{"Button_pause", "Button_music", "Button_reset_game",
                                         "Button_rank_123", "Button_home"};
    // Other events, such as those of the screens that open, are left out here, so the list holds
    // just the button presses in their order.
    std::vector<test::TracedEvent> events = m.Traced(names);
    std::vector<std::string> sent;
    for (const auto& e : events)
        sent.push_back(e.name);
    EXPECT_EQ(sent, (std::vector<std::string>{"Button_pause", "Button_music", "Button_music",
                                              "Button_rank_123", "Button_pause",
                                              "Button_reset_game", "Button_pause", "Button_home"}));
    // Stops the test on a wrong count, because the checks below read the events up to index 7.
    ASSERT_EQ(events.size(), 8u);
    // The click before each event (the second sound press is silent: the sound is off).
    const int expectedClicks[] = {1, 2, 2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].clicks, clicks + expectedClicks[i]) << events[i].name << " #" << i;
    // The action after each event.
    EXPECT_EQ(events[0].menuState, MenuBar::State::HIDED) << "pause: the menu opens after";
    // The first press finds the switch at 1 and plays its click before turning it off; the second
    // finds 0, stays silent and turns it on. That is why the expected clicks read 2 and 2.
    EXPECT_EQ(events[1].soundSwitch, 1) << "sound: switched after the event";
    EXPECT_EQ(events[2].soundSwitch, 0);
    EXPECT_EQ(events[3].menuState, MenuBar::State::SHOWED) << "leaderboard: closes after";
    EXPECT_EQ(events[5].gameState, Orvo::GameState::Playing) << "replay: starts after";
    EXPECT_EQ(events[5].menuState, MenuBar::State::SHOWED);
    EXPECT_EQ(events[7].menuState, MenuBar::State::SHOWED) << "home: closes after";

    // The same filter on the other service's list: it must have had the same events in the same
    // order, repeats included.
    std::vector<std::string> facebook;
    for (const std::string& e : m.s.t.facebook.events())
        for (const std::string& n : names)
            if (e == n)
                facebook.push_back(e);
    EXPECT_EQ(facebook, sent);
}

} // namespace
