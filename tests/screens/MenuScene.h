// The play scene with the menu bar and the rating and quit popups, for the screen tests: a
// headless links stand-in that records what it is asked to open and moves focus as a phone
// would, a mixer so that the music can be heard to stop, buttons pressed by object name as
// the script's "click" presses them, and a trace of every analytics event together with what
// had happened when it was sent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/Consts.h"
#include "game/GameManager.h"
#include "harness/ScreensDocument.h"
#include "platform/audio/Mixer.h"
#include "platform/core/GameObject.h"
#include "platform/input/EventSystem.h"
#include "platform/render/Button.h"
#include "platform/services/DesktopLinks.h"
#include "platform/services/FakeFirebase.h"
#include "platform/services/Services.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/HomeAndGameOverLayout.h"
#include "screens/MenuBar.h"
#include "screens/MenuLayout.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

namespace test {

struct MixerScope {
    MixerScope() : previous(engine::Mixer::Current()) { engine::Mixer::SetCurrent(&mixer); }
    ~MixerScope() { engine::Mixer::SetCurrent(previous); }
    engine::Mixer mixer;
    engine::Mixer* previous;
};

// One analytics event and the state of things at the moment it was sent.
struct TracedEvent {
    std::string name;
    int clicks = 0;
    size_t openedUrls = 0;
    int rated = 0;
    int soundSwitch = 1;
    Orvo::ScreenType screenType = Orvo::ScreenType::NORMAL;
    Orvo::GameState gameState = Orvo::GameState::StartUp;
    Orvo::MenuBar::State menuState = Orvo::MenuBar::State::HIDED;
    bool quitRequested = false;
};

class TracingFirebase : public engine::FakeFirebase {
public:
    std::function<void(std::string_view)> onEvent;
    void LogEvent(std::string_view name) override {
        FakeFirebase::LogEvent(name);
        if (onEvent)
            onEvent(name);
    }
};

struct MenuScene {
    MenuScene() {
        engine::Services::Current().links = &links;
        Wire();
    }
    ~MenuScene() {
        engine::Services& services = engine::Services::Current();
        services.links = nullptr;
        services.firebase = &s.t.firebase;
    }

    engine::World& world() { return s.t.world; }
    Orvo::GameManager& manager() { return s.manager(); }

    // The scene builds the bar and the popups (and the home and game-over screens) once the
    // play scene's builder calls their layout functions; a scene that does not yet gets them
    // built here in the same way.
    void Wire() {
        Orvo::GameManager& gm = s.manager();
        menu = gm.m_MenuBar.Get();
        rating = gm.m_Rating.Get();
        quit = world().FindObjectOfType<GUIQuit>(true);
        if (menu && menu->m_SoundImage && rating && rating->m_ContainerRectTrans && quit &&
            quit->m_ContainerRectTrans)
            return;
        engine::World& w = world();
        if (menu)
            w.Destroy(&menu->gameObject());
        if (rating)
            w.Destroy(&rating->gameObject());
        if (quit)
            w.Destroy(&quit->gameObject());
        engine::Transform& canvas = w.Find("Canvas")->transform();
        engine::Transform* safe = canvas.Find("SafeArea");
        w.BeginBuild();
        GUIHome* home = gm.guiHome();
        GUIGameOver* gameOver = gm.guiGameOver();
        if (home && gameOver && !home->m_Container)
            Orvo::app::BuildHomeAndGameOver(w, *safe, canvas, *home, *gameOver);
        menu = w.CreateUIObject("MenuBar", safe)->AddComponent<Orvo::MenuBar>();
        rating = w.CreateGameObject("Rating")->AddComponent<GUIRating>();
        quit = w.CreateGameObject("Quit")->AddComponent<GUIQuit>();
        Orvo::app::BuildMenuAndPopups(w, *safe, canvas, *menu, *rating, *quit);
        w.EndBuild();
        gm.m_MenuBar = menu;
        gm.m_Rating = rating;
        if (gameOver)
            gameOver->m_QuitPopup = quit;
        menu->Configure();
        s.t.Step();
    }

    // Presses a button by its object name where a pointer could; false when it cannot be.
    bool Click(const std::string& name) {
        engine::GameObject* go = world().Find(name);
        engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
        engine::EventSystem* events = engine::EventSystem::Current();
        return button && events && events->Click(*button);
    }

    int Clicks() const { return Orvo::SoundManager::Instance()->playCount("click"); }

    // Both analytics services ready; from here on every event is traced.
    void ServicesReady() {
        s.t.facebook.Resolve();
        s.t.firebase.Resolve(engine::DependencyStatus::Available);
        tracing.onEvent = [this](std::string_view name) {
            Orvo::GameManager& gm = s.manager();
            TracedEvent e;
            e.name = std::string(name);
            e.clicks = Clicks();
            e.openedUrls = links.openedUrls().size();
            e.rated = s.t.prefs.GetInt(Orvo::Consts::PREFS_RATED_5_STARS, 0);
            e.soundSwitch = s.t.prefs.GetInt(Orvo::Consts::PREFS_SOUND_SWITCH, 1);
            e.screenType = gm.screenType();
            e.gameState = gm.state();
            e.menuState = menu ? menu->state() : Orvo::MenuBar::State::HIDED;
            e.quitRequested = world().quitRequested();
            trace.push_back(e);
        };
        engine::Services::Current().firebase = &tracing;
    }

    // The traced events among `names`, in the order they were sent.
    std::vector<TracedEvent> Traced(const std::vector<std::string>& names) const {
        std::vector<TracedEvent> out;
        for (const TracedEvent& e : trace)
            for (const std::string& n : names)
                if (e.name == n)
                    out.push_back(e);
        return out;
    }

    // Steps until `done` holds, at most `frames` frames; whether it held.
    template <typename F> bool StepUntil(F done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i)
            s.t.Step();
        return done();
    }

    static engine::DesktopLinks::Options Headless() {
        engine::DesktopLinks::Options o;
        o.headless = true;
        return o;
    }

    nlohmann::json Describe() {
        nlohmann::json doc = nlohmann::json::object();
        Orvo::app::DescribeMenuAndPopups(doc);
        return doc;
    }

    MixerScope mixer;
    PlayScene s;
    engine::DesktopLinks links{s.t.world, Headless()};
    TracingFirebase tracing;
    std::vector<TracedEvent> trace;
    Orvo::MenuBar* menu = nullptr;
    GUIRating* rating = nullptr;
    GUIQuit* quit = nullptr;
};

} // namespace test
