#include "app/App.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "ads/AdSettings.h"
#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Simulator.h"
#include "app/StateDocument.h"
#include "leaderboard/LeaderboardManager.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/ProcessMemory.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/render/Image.h"
#include "platform/render/Png.h"
#include "platform/services/AdsDesktop.h"
#include "platform/services/DesktopFirebase.h"
#include "platform/services/DesktopLocalNotifications.h"
#include "platform/services/DesktopRemoteConfig.h"
#include "platform/services/GameServicesDesktop.h"
#include "platform/services/Links.h"
#include "platform/services/Services.h"
#if defined(__EMSCRIPTEN__)
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "foundation/Consts.h"
#include "game/GameManager.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/UIDrawOrder.h"
#include "platform/render/Button.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPrefsStore.h"
#endif
#include "remoteconfig/RemoteConfigure.h"
#include "screens/GUIRating.h"

namespace Orvo::app {
namespace {

// The web build runs in a page: no command line, its own preference store and frame loop.
#if defined(__EMSCRIPTEN__)
constexpr bool IN_PAGE = true;
#else
constexpr bool IN_PAGE = false;
#endif

void DeclareSettings() {
    using engine::Settings;
    Settings::Declare("firebase_ready_seconds", 0.5,
                      "seconds until the analytics service answers its readiness check");
    Settings::Declare("firebase_status", "Available",
                      "the readiness status the analytics service answers");
    Settings::Declare("facebook_ready_seconds", 0.1,
                      "seconds of game time until the Facebook service is initialised");
    DeclareRemoteConfigSettings();
    DeclareAdSettings();
    DeclareScreenSettings();
    DeclareLeaderboardSettings();
}

// Everything one run owns, torn down in reverse order of creation.
struct Runtime {
    std::unique_ptr<engine::FilePrefsStore> prefs;
#if defined(__EMSCRIPTEN__)
    std::unique_ptr<engine::WebPrefsStore> pagePrefs;
#endif
    std::unique_ptr<engine::MemoryPrefsStore> memoryPrefs;
    std::unique_ptr<engine::DesktopFirebase> firebase;
    std::unique_ptr<engine::DesktopFacebook> facebook;
    std::unique_ptr<engine::DesktopLocalNotifications> notifications;
    std::unique_ptr<engine::DesktopRemoteConfig> remoteConfig;
    std::unique_ptr<engine::DesktopAds> ads;
    std::unique_ptr<engine::DesktopLinks> links;
    std::unique_ptr<engine::DesktopGameServices> gameServices;
    std::unique_ptr<engine::Mixer> mixer;
    std::unique_ptr<engine::SdlAudio> audio;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::World> world;

    ~Runtime() {
        // The remote configuration's worker posts into the world's queue: it goes first.
        engine::Services::Current().remoteConfig = nullptr;
        remoteConfig.reset();
        world.reset();
        ads.reset();
        links.reset();
        input.reset();
        audio.reset();
        engine::Mixer::SetCurrent(nullptr);
        mixer.reset();
        backend.reset();
        engine::Services::Current() = {};
        engine::PrefsStore::SetCurrent(nullptr);
        engine::World::SetCurrent(nullptr);
    }
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "tilvara: %s\n", message.c_str());
#if defined(__EMSCRIPTEN__)
    engine::web::StopFrames("The game cannot start: " + message);
#endif
    return 2;
}

void PrintState(engine::World& world) {
    std::cout << BuildStateDocument(world).dump() << "\n" << std::flush;
}

// One run: what it owns and its frame loop (the script, the bot and the designers'
// statistics around World::Tick), kept together so that a page's loop can outlive RunApp.
struct Session {
    Options options;
    Runtime rt;
    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<AutoPlayer> bot;
    std::unique_ptr<SimulationStats> stats;
    int64_t frame = 0;

    // Runs the next frame. False when the run is over, with `error` set when it failed.
    bool Step(std::string& error) {
        const Options& o = options;
        if (o.frames && frame >= *o.frames)
            return false;
        if (stats && stats->gamesFinished() >= *o.simulate)
            return false;
        engine::World& world = *rt.world;
        // Headless, the sounds are waited for before frame 1, so every run logs alike; a
        // window takes them as soon as they are ready; a page builds them after its first
        // picture is up.
        if (frame == 1 && (o.headless || IN_PAGE))
            engine::SoundBank::FinishLoading();
        else if (!o.headless && engine::SoundBank::Ready())
            engine::SoundBank::FinishLoading();
        rt.backend->PumpEvents(world, *rt.input);
        if (rt.backend->quitRequested() || world.quitRequested())
            return false;
        if (!runner->BeforeFrame(frame, error))
            return false;
        if (bot && !runner->dragActive())
            bot->BeforeFrame(frame);
        world.Tick(rt.backend->WaitFrame());
        if (!o.headless)
            rt.backend->Draw(world);
        runner->AfterFrame(frame, [&world] { PrintState(world); });
        if (stats)
            stats->AfterFrame();
        ++frame;
        return true;
    }
};

// Leaving is a focus loss first, so the game in progress is saved as on a phone.
void Leave(engine::World& world) {
    world.DeliverFocusNow(false);
    world.SendApplicationQuit();
}

#if defined(__EMSCRIPTEN__)

// Only names made of these are repeated in log lines; the query is anyone's text.
bool PlainKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Build settings from the page address's query (?ad_fill=0), each read as its declared type.
// An address (a key ending in "_url") is taken only on the page's own site: a shared link
// could otherwise point the game's configuration, icons and buttons anywhere.
void ApplyPageSettings(const std::vector<std::pair<std::string, std::string>>& query) {
    const std::string ownSite = engine::web::PageOrigin() + "/";
    for (const auto& [key, value] : query) {
        if (key.starts_with("prefs_"))
            continue;
        if (!PlainKey(key) || !engine::Settings::IsDeclared(key)) {
            engine::Log::Warning(
                "page query: " + (PlainKey(key) ? "unknown key \"" + key + "\"" : "a key") +
                " ignored");
            continue;
        }
        if (key.ends_with("_url") && !value.starts_with(ownSite)) {
            engine::Log::Warning("page query: \"" + key +
                                 "\" must be an address on this page's own site; ignored");
            continue;
        }
        // These two texts are checked when the services start, where a bad one would stop
        // the game: a page address is told no at once instead.
        engine::DependencyStatus status = engine::DependencyStatus::Available;
        bool succeeds = false;
        if ((key == "firebase_status" && !engine::ParseDependencyStatus(value, status)) ||
            (key == "sign_in" && !engine::DesktopGameServices::ParseSignIn(value, succeeds))) {
            engine::Log::Warning("page query: \"" + key + "\" takes no such value; ignored");
            continue;
        }
        std::string error;
        if (!engine::Settings::SetFromText(key, value, error))
            engine::Log::Warning("page query: " + error + "; ignored");
    }
}

// Whole-number preferences preset from the query (?prefs_shown_tutorial=1): only these keys,
// and only while the player has no value of their own, so a link never overwrites a score.
void PresetPagePrefs(engine::PrefsStore& prefs,
                     const std::vector<std::pair<std::string, std::string>>& query) {
    const std::array<const std::string*, 5> keys = {
        &Consts::PREFS_SHOWN_TUTORIAL, &Consts::PREFS_SOUND_SWITCH, &Consts::PREFS_RATED_5_STARS,
        &Consts::PREFS_HIGH_SCORE, &Consts::PREFS_LAST_SCORE};
    for (const auto& pair : query) {
        const std::string& key = pair.first;
        const std::string& value = pair.second;
        if (!key.starts_with("prefs_"))
            continue;
        if (std::none_of(keys.begin(), keys.end(),
                         [&](const std::string* k) { return *k == key; })) {
            engine::Log::Warning(
                "page query: " +
                (PlainKey(key) ? "\"" + key + "\" is no preset preference" : std::string("a key")) +
                "; ignored");
            continue;
        }
        int32_t number = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec != std::errc() || end != value.data() + value.size()) {
            engine::Log::Warning("page query: \"" + key + "\" must be a whole number; ignored");
            continue;
        }
        if (!prefs.HasKey(key))
            prefs.SetInt(key, number);
    }
}

engine::Vec2 ScreenPoint(engine::Vec3 world) {
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

nlohmann::json PointJson(engine::Vec2 p) {
    return nlohmann::json::array({p.x, p.y});
}

// The centre of every button on the screen that a touch can press now, by object name, in
// screen pixels.
nlohmann::json DescribeButtons(engine::World& world) {
    nlohmann::json buttons = nlohmann::json::object();
    engine::UIDrawOrder::ForEachGraphic(
        world, [&](engine::Graphic& g, const engine::Canvas& canvas) {
            if (!g.raycastTarget || !engine::CanvasGroup::AllowsPointer(g.gameObject()))
                return;
            for (const engine::Transform* t = &g.transform(); t; t = t->parent()) {
                auto* button = t->gameObject().GetComponent<engine::Button>();
                if (!button || !button->isActiveAndEnabled())
                    continue;
                const engine::RectTransform* rect = button->gameObject().rectTransform();
                if (!rect || !button->interactable)
                    return;
                // A button still sliding in from outside the screen is not there yet.
                const engine::Vec2 centre = canvas.CanvasToScreen(rect->CanvasRect().Center());
                if (centre.x >= 0 && centre.y >= 0 && centre.x < engine::Screen::width() &&
                    centre.y < engine::Screen::height())
                    buttons[button->gameObject().name()] = PointJson(centre);
                return;
            }
        });
    return buttons;
}

// Where a person touches, for tests that play the page as one: the game's picture size and,
// in its pixels (origin bottom left), the centre of each button that takes a touch now, of
// each tray slot's touch area and of each board cell ("cells"[x][y]).
nlohmann::json DescribeTouchPoints(engine::World& world) {
    nlohmann::json points = {{"screen", {engine::Screen::width(), engine::Screen::height()}},
                             {"buttons", DescribeButtons(world)}};
    if (!GameManager::s_InstanceExists())
        return points;
    GameManager* gm = GameManager::Instance();
    nlohmann::json slots = nlohmann::json::array();
    if (BlockSpawner* spawner = gm->spawner())
        for (const engine::Ref<engine::GameObject>& ref : spawner->m_SpawningPositions) {
            engine::GameObject* area = ref.Get();
            if (!area) {
                slots.push_back(nullptr);
                continue;
            }
            auto* collider = area->GetComponent<engine::BoxCollider2D>();
            slots.push_back(
                PointJson(ScreenPoint(collider ? engine::Vec3(collider->bounds().Center())
                                               : area->transform().position())));
        }
    points["traySlots"] = std::move(slots);
    nlohmann::json cells = nlohmann::json::array();
    if (Board* board = gm->board())
        for (int x = 0; x < Board::GRID_SIZE; ++x) {
            nlohmann::json column = nlohmann::json::array();
            for (int y = 0; y < Board::GRID_SIZE; ++y) {
                GridElement* cell = board->GetElement(x, y);
                column.push_back(cell ? PointJson(ScreenPoint(cell->transform().position()))
                                      : nlohmann::json());
            }
            cells.push_back(std::move(column));
        }
    points["cells"] = std::move(cells);
    return points;
}

// Hands the session to the page's frame loop, which keeps it until the page goes away.
int RunInPage(std::unique_ptr<Session> owned) {
    Session* session = owned.release();
    engine::web::SetStateProvider([session] {
        nlohmann::json state = BuildStateDocument(*session->rt.world);
        state["touchPoints"] = DescribeTouchPoints(*session->rt.world);
        return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
    engine::web::OnVisibilityChange([session](bool visible) {
        // The browser stops the frames of a hidden page and may tear it down without another
        // frame: the focus loss, and the save it makes, happen inside the browser's event.
        if (visible)
            session->rt.world->QueueFocus(true);
        else
            session->rt.world->DeliverFocusNow(false);
    });
    engine::web::RunFrames([session] {
        std::string error;
        if (session->Step(error))
            return;
        if (!error.empty())
            engine::Log::Error(error);
        Leave(*session->rt.world);
        engine::web::StopFrames("The game has ended. Reload the page to play again.");
    });
    return 0;
}

#endif

} // namespace

int RunApp(const std::vector<std::string>& args) {
    engine::UseOneHeapArena();
    DeclareSettings();
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty())
        return Fail(parsed.error);
    const Options& o = parsed.options;
    if (o.help) {
        std::cout << UsageText() << "\nBuild settings (--settings keys):\n"
                  << engine::Settings::Describe();
        return 0;
    }
    if (o.version) {
        std::cout << "tilvara " << TILVARA_VERSION << "\n";
        return 0;
    }
    std::string error;
    if (!o.settingsPath.empty() && !engine::Settings::ApplyFile(o.settingsPath, error))
        return Fail(error);
#if defined(__EMSCRIPTEN__)
    const std::vector<std::pair<std::string, std::string>> query = engine::web::QueryPairs();
    ApplyPageSettings(query);
#endif
    Script script;
    if (!o.scriptPath.empty() && !LoadScript(o.scriptPath, script, error))
        return Fail(error);

    auto session = std::make_unique<Session>();
    session->options = o;
    Runtime& rt = session->rt;
    std::filesystem::path dataDir =
        o.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(o.dataDir);
    std::filesystem::path prefsPath =
        o.prefsPath.empty() ? dataDir / "prefs.json" : std::filesystem::path(o.prefsPath);
    if (o.simulate) {
        // A simulation keeps nothing: the tutorial is done and no file is touched.
        rt.memoryPrefs = std::make_unique<engine::MemoryPrefsStore>();
        rt.memoryPrefs->SetInt("prefs_shown_tutorial", 1);
        engine::PrefsStore::SetCurrent(rt.memoryPrefs.get());
        dataDir.clear();
    } else {
#if defined(__EMSCRIPTEN__)
        rt.pagePrefs = std::make_unique<engine::WebPrefsStore>("tilvara.prefs");
        rt.pagePrefs->Load();
        PresetPagePrefs(*rt.pagePrefs, query);
        engine::PrefsStore::SetCurrent(rt.pagePrefs.get());
#else
        rt.prefs = std::make_unique<engine::FilePrefsStore>(prefsPath);
        rt.prefs->Load();
        engine::PrefsStore::SetCurrent(rt.prefs.get());
#endif
    }

    uint64_t seed =
        o.seed ? *o.seed
               : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::Seed(seed);

    rt.world = std::make_unique<engine::World>();
    engine::World& world = *rt.world;
    engine::World::SetCurrent(&world);
    RegisterScenes(world);
    std::string startScene = o.scene.empty() ? STARTUP_SCENE : o.scene;
    if (!world.HasScene(startScene))
        return Fail("--scene: no scene named \"" + startScene + "\"");

    // The backend is chosen here, once, and passed down.
    if (o.headless) {
        engine::Screen::SetSize(o.screenWidth, o.screenHeight);
        rt.backend = std::make_unique<engine::HeadlessBackend>();
    } else {
        rt.backend = std::make_unique<engine::SdlBackend>();
    }
    engine::BackendConfig config;
    config.fullscreen = o.fullscreen;
    if (!rt.backend->Open(config, error)) {
#if defined(__EMSCRIPTEN__)
        engine::web::StopFrames("The game cannot start: " + error);
#endif
        std::fprintf(stderr,
                     "tilvara: %s. Without a display, run headless: build/tilvara --headless "
                     "--frames 600 --screenshot shot.png\n",
                     error.c_str());
        return 1;
    }

    rt.input = std::make_unique<engine::InputSystem>();
    world.AddFrameSystem(rt.input.get());
    rt.mixer = std::make_unique<engine::Mixer>();
    engine::Mixer::SetCurrent(rt.mixer.get());
    world.AddFrameSystem(rt.mixer.get());
    // Sounds are made on a worker while the first frames run (see the loop below).
    engine::SoundBank::StartLoading();
    if (!o.headless) {
        rt.audio = std::make_unique<engine::SdlAudio>(*rt.mixer);
        rt.audio->Open();
    }

    engine::DependencyStatus status = engine::DependencyStatus::Available;
    if (!engine::ParseDependencyStatus(engine::Settings::GetString("firebase_status"), status))
        return Fail("settings: \"firebase_status\" names no known status");
    rt.firebase = std::make_unique<engine::DesktopFirebase>(
        world.mainThread(), dataDir, engine::Settings::GetNumber("firebase_ready_seconds"), status);
    rt.facebook = std::make_unique<engine::DesktopFacebook>(
        world.mainThread(), dataDir, engine::Settings::GetNumber("facebook_ready_seconds"));
    engine::Services& services = engine::Services::Current();
    services.firebase = rt.firebase.get();
    services.facebook = rt.facebook.get();
    rt.notifications = std::make_unique<engine::DesktopLocalNotifications>(dataDir);
    rt.notifications->SetOpenedFromNotification(o.fromNotification);
    services.notifications = rt.notifications.get();
    engine::DesktopRemoteConfig::Options remoteOptions;
    remoteOptions.url = engine::Settings::GetString("remote_config_url");
    rt.remoteConfig =
        std::make_unique<engine::DesktopRemoteConfig>(world.mainThread(), remoteOptions);
    services.remoteConfig = rt.remoteConfig.get();
    bool signInSucceeds = true;
    if (!engine::DesktopGameServices::ParseSignIn(engine::Settings::GetString("sign_in"),
                                                  signInSucceeds))
        return Fail("settings: \"sign_in\" must be \"succeed\" or \"fail\"");
    rt.gameServices = std::make_unique<engine::DesktopGameServices>(
        dataDir, signInSucceeds, engine::DesktopGameServices::LocalPlayerName());
    services.gameServices = rt.gameServices.get();
    if (o.simulate) {
        // Designers' simulations measure the game, not the ads.
        std::string ignored;
        engine::Settings::SetFromText("ad_fill", "0", ignored);
    }
    rt.ads = std::make_unique<engine::DesktopAds>(DesktopAdOptionsFromSettings(o.headless, seed));
    services.ads = rt.ads.get();
    engine::DesktopLinks::Options linkOptions;
    linkOptions.headless = o.headless;
    linkOptions.openLinks = engine::Settings::GetBool(SETTING_OPEN_LINKS);
#if defined(__EMSCRIPTEN__)
    linkOptions.opener = "a new tab";
    linkOptions.launcher = [](const std::vector<std::string>& argv, std::string& why) {
        return engine::web::OpenInNewTab(argv.back(), why);
    };
#endif
    rt.links = std::make_unique<engine::DesktopLinks>(world, linkOptions);
    services.links = rt.links.get();
    services.dataDir = dataDir;

    world.LoadSceneNow(startScene);

    session->runner = std::make_unique<ScriptRunner>(
        std::move(script),
        engine::Vec2{static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)}, world,
        *rt.input);
    if (o.autoplay)
        session->bot = std::make_unique<AutoPlayer>(*rt.input);
    if (o.simulate)
        session->stats = std::make_unique<SimulationStats>();
#if defined(__EMSCRIPTEN__)
    return RunInPage(std::move(session));
#else
    while (session->Step(error)) {
    }
    if (!error.empty())
        return Fail(error);
    const std::unique_ptr<SimulationStats>& stats = session->stats;
    if (stats) {
        std::cout << stats->Report();
        return 0;
    }

    if (!o.screenshotPath.empty()) {
        if (o.headless)
            rt.backend->Draw(world);
        engine::Image picture;
        if (!rt.backend->ReadPixels(picture) || !engine::SavePng(picture, o.screenshotPath))
            engine::Log::Error("Cannot write the screenshot " + o.screenshotPath);
    }
    engine::SoundBank::FinishLoading();
    Leave(world);
    if (o.dumpState)
        PrintState(world);
    return 0;
#endif
}

} // namespace Orvo::app
