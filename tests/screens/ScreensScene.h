// The real play scene with its screens, the game services and links installed before it
// loads, and a trace of each analytics event with what had happened by then (click sound,
// screen type, addresses, sign-ins), so that a test sees the order of click, event, action.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Settings.h"
#include "platform/input/EventSystem.h"
#include "platform/render/Button.h"
#include "platform/render/Png.h"
#include "platform/render/ui/RawImage.h"
#include "platform/render/ui/Text.h"
#include "platform/services/FakeGameServices.h"
#include "platform/services/FakeLinks.h"
#include "platform/services/FakeRemoteConfig.h"
#include "platform/services/TestHttpServer.h"
#include "remoteconfig/RemoteConfigure.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIMovementItem.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/HomeAndGameOverLayout.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

namespace test {

// What had happened when an analytics event was sent.
struct EventMoment {
    std::string event;
    int clicks = 0;
    Orvo::ScreenType screenType = Orvo::ScreenType::NORMAL;
    size_t urls = 0;
    int signIns = 0;
    bool homeAnimating = false;
    bool gameOverAnimating = false;
    Orvo::GameState state = Orvo::GameState::StartUp;
};

// An analytics service that tells the scene about each event as it arrives.
class TracingFirebase : public engine::FakeFirebase {
public:
    std::function<void(std::string_view)> onEvent;
    void LogEvent(std::string_view name) override {
        FakeFirebase::LogEvent(name);
        if (onEvent)
            onEvent(name);
    }
};

// Puts the services in place before the play scene loads.
struct InstalledServices {
    InstalledServices(engine::GameServices* gameServices, engine::Links* links) {
        engine::Services& s = engine::Services::Current();
        s.gameServices = gameServices;
        s.links = links;
    }
};

inline std::string PngBytes(int width, int height) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tilvara_tile_" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(engine::SavePng(engine::Image(width, height, 0xff3366ccu), path.string()));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

struct ScreensScene {
    explicit ScreensScene(engine::GameServices& services)
        : install(&services, &links), fake(dynamic_cast<engine::FakeGameServices*>(&services)) {
        Orvo::DeclareScreenSettings();
        Orvo::DeclareRemoteConfigSettings();
        Orvo::DeclareLeaderboardSettings();
        home = manager().guiHome();
        gameOver = manager().guiGameOver();
    }
    ~ScreensScene() {
        engine::Services::Current().firebase = &s.t.firebase;
        engine::Services::Current().remoteConfig = nullptr;
        engine::Settings::ResetToBuiltIn();
    }

    engine::World& world() { return s.t.world; }
    Orvo::GameManager& manager() { return s.manager(); }

    // Both analytics services ready, and every event traced from here on.
    void ReadyAnalytics() {
        s.t.firebase.Resolve(engine::DependencyStatus::Available);
        s.t.facebook.Resolve();
        tracer.onEvent = [this](std::string_view name) {
            EventMoment m;
            m.event = std::string(name);
            m.clicks = Clicks();
            m.screenType = manager().screenType();
            m.urls = links.asked.size();
            m.signIns = fake ? fake->signIns : 0;
            m.homeAnimating = home->animating();
            m.gameOverAnimating = gameOver->animating();
            m.state = manager().state();
            trace.push_back(m);
        };
        engine::Services::Current().firebase = &tracer;
        s.t.Step();
    }

    // Gives both tiles an icon, served by a local web server, and steps until they arrive.
    // With `secondIcon` false the second tile's icon cannot be found. Firebase's readiness
    // starts a fetch that resets the tiles, so analytics are made ready before this.
    bool LoadTiles(bool secondIcon = true) {
        server.Route("/one.png", {200, PngBytes(8, 8), {}, 0.0, false});
        server.Route("/two.png",
                     {secondIcon ? 200 : 404, secondIcon ? PngBytes(6, 6) : "", {}, 0.0, false});
        engine::Services::Current().remoteConfig = &remote;
        Orvo::RemoteConfigure* rc = Orvo::RemoteConfigure::Instance();
        rc->Initialize();
        s.t.Step();
        if (!remote.HasPendingFetch())
            return false;
        remote.Succeed({{"game_ads_1_name", "Alpha"},
                        {"game_ads_1_icon_url", server.Url("/one.png")},
                        {"game_ads_1_game_url", "https://example.org/alpha"},
                        {"game_ads_2_name", "Beta"},
                        {"game_ads_2_icon_url", server.Url("/two.png")},
                        {"game_ads_2_game_url", "market://details?id=org.example.beta"}});
        return StepUntil(s.t, [&] {
            return rc->GetGameAds1().texture &&
                   (secondIcon ? static_cast<bool>(rc->GetGameAds2().texture)
                               : server.requestedPaths().size() >= 2);
        });
    }

    int Clicks() const { return Orvo::SoundManager::Instance()->playCount("click"); }

    // Presses a button by its object name where a pointer could; false when it cannot be.
    bool Click(const std::string& name) {
        engine::GameObject* go = world().Find(name);
        engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
        engine::EventSystem* events = engine::EventSystem::Current();
        return button && events && events->Click(*button);
    }

    // The first traced moment of `event`; a moment with an empty name when it was not sent.
    EventMoment Moment(const std::string& event) const {
        for (const EventMoment& m : trace)
            if (m.event == event)
                return m;
        return {};
    }

    static std::string TextOf(const engine::Ref<engine::ui::Text>& label) {
        return label ? label->text : std::string("?");
    }

    float GridX() { return manager().m_GridTrans->transform().localPosition.x; }

    // Steps `seconds` of game time.
    void Wait(double seconds) { s.t.Step(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Fills every cell but a pattern of lone free cells and drops a single cell into one of
    // them: nothing fits any more, and the game is lost.
    void LoseGame() {
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if ((x + 3 * y) % 4 != 0)
                    s.Cell(x, y).FillWithData(GameFixture::Record(Orvo::GridElementType::Blue));
        s.spawner().ChangeBlock(0, "Block_1", Orvo::GridElementType::Red);
        s.spawner().ChangeBlock(1, "Block_9", Orvo::GridElementType::Green);
        s.spawner().ChangeBlock(2, "Block_9", Orvo::GridElementType::Pink);
        s.t.Step(30);
        s.Drop(0, 0, 0);
        for (int i = 0; i < 600 && !gameOver->isShowing(); ++i)
            s.t.Step();
    }

    engine::FakeLinks links;
    InstalledServices install;
    engine::FakeGameServices* fake;
    PlayScene s;
    TracingFirebase tracer;
    engine::FakeRemoteConfig remote;
    TestHttpServer server;
    GUIHome* home = nullptr;
    GUIGameOver* gameOver = nullptr;
    std::vector<EventMoment> trace;
};

} // namespace test
