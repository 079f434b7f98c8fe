#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>

#include "app/AdSettings.h"
#include "app/CommandLine.h"
#include "app/PageSession.h"
#include "app/Session.h"
#include "content/DesignerData.h"
#include "harness/Script.h"
#include "leaderboard/LeaderboardManager.h"
#include "platform/audio/SoundBank.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/ProcessMemory.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/render/Image.h"
#include "platform/render/Png.h"
#include "platform/services/Services.h"
#include "platform/text/Language.h"
#include "platform/text/Locale.h"
#include "scenes/Scenes.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/WebPage.h"
#endif
#include "remoteconfig/RemoteConfigure.h"
#include "screens/GUIRating.h"

namespace Orvo::app {
namespace {

void DeclareSettings() {
    using engine::Settings;
    constexpr double INF = std::numeric_limits<double>::infinity();
    Settings::DeclareNumber("firebase_ready_seconds", 0.5, 0.0, INF,
                            "seconds until the analytics service answers its readiness check");
    Settings::Declare("firebase_status", "Available",
                      "the readiness status the analytics service answers");
    Settings::DeclareNumber("facebook_ready_seconds", 0.1, 0.0, INF,
                            "seconds of game time until the Facebook service is initialised");
    Settings::DeclareNumber("headless_answer_seconds", 0.25, 0.0, 60.0,
                            "headless: seconds of game time from an outside request (remote "
                            "configuration, icons) to the frame its answer is applied");
    DeclareRemoteConfigSettings();
    DeclareAdSettings();
    DeclareScreenSettings();
    DeclareLeaderboardSettings();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "tilvara: %s\n", message.c_str());
#if defined(__EMSCRIPTEN__)
    engine::web::StopFrames("The game cannot start: " + message);
#endif
    return 2;
}

// Where a recording keeps the preference file it starts from.
std::string RecordedPrefsPath(const std::string& recording) {
    return recording + ".prefs.json";
}

// --record: the session's input goes to the script file from the first frame on, and the
// preference file as it is now goes beside it, so the replay starts from the same game.
bool StartRecording(Session& session, uint64_t seed, std::string& error) {
    const Options& o = session.options;
    session.recorder = std::make_unique<SessionRecorder>();
    engine::Vec2 screen{static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height())};
    if (!session.recorder->Open(o.recordPath, screen, error))
        return false;
    if (session.rt.prefs) {
        const std::string prefsCopy = RecordedPrefsPath(o.recordPath);
        std::ofstream out(prefsCopy, std::ios::binary | std::ios::trunc);
        out << session.rt.prefs->ToJson().dump() << "\n";
        if (!out) {
            error = "--record: cannot write " + prefsCopy;
            return false;
        }
    }
    session.recorder->Listen(*session.rt.input);
    // Said at once: a session that crashes never reaches the line at its end.
    std::fprintf(
        stderr, "tilvara: recording to %s; replay: %s\n", o.recordPath.c_str(),
        session.recorder->ReplayCommand(o.recordPath, seed, o.settingsPath, false).c_str());
    return true;
}

// --replay: a fresh temporary data folder holding a copy of the recording's preference file,
// so that a replay never changes the recording or the player's own files, and replays alike.
bool StartReplay(Session& session, std::filesystem::path& dataDir, std::filesystem::path& prefs,
                 std::string& error) {
    const std::string recorded = RecordedPrefsPath(session.options.replayPath);
    dataDir = engine::MakeTempFolder("tilvara-replay-", error);
    if (dataDir.empty()) {
        error = "--replay: " + error;
        return false;
    }
    session.replayData.path = dataDir;
    prefs = dataDir / "prefs.json";
    std::error_code failed;
    if (!std::filesystem::copy_file(recorded, prefs, failed)) {
        error = "--replay: cannot read " + recorded + " (" + failed.message() + ")";
        return false;
    }
    return true;
}

#if !defined(__EMSCRIPTEN__)
// A page's session never ends, so only the desktop run closes a recording.
void StopRecording(Session& session, uint64_t seed) {
    SessionRecorder& recorder = *session.recorder;
    recorder.Stop(*session.rt.input);
    const Options& o = session.options;
    if (!recorder.good()) {
        engine::Log::Error("Cannot write the recording " + o.recordPath);
        return;
    }
    std::fprintf(stderr, "tilvara: recorded %lld frames; replay: %s\n",
                 static_cast<long long>(recorder.framesRecorded()),
                 recorder.ReplayCommand(o.recordPath, seed, o.settingsPath, true).c_str());
}
#endif

// The language comes from --lang, else from the page's browser or the desktop's environment;
// a headless run speaks English unless told, so it repeats on every machine.
// Returns the log line that names the choice, written once the run has started.
std::string ChooseLanguage(const Options& o) {
    std::vector<std::string> wanted;
    if (!o.language.empty())
        wanted.push_back(o.language);
#if defined(__EMSCRIPTEN__)
    else
        wanted = engine::web::PreferredLanguages();
#else
    else if (!o.headless)
        wanted = engine::EnvironmentLanguages([](const char* name) { return std::getenv(name); });
#endif
    const engine::LanguageChoice choice = engine::Locale::Use(wanted);
    std::string chain;
    for (const std::string& code : choice.chain)
        chain += (chain.empty() ? "" : ", ") + code;
    return "Language: " + choice.language.code +
           (chain.empty() ? std::string() : " (catalogues " + chain + ")");
}

} // namespace

int RunApp(const std::vector<std::string>& args) {
    MountDesignerData();
    engine::UseOneHeapArena();
    DeclareSettings();
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty())
        return Fail(parsed.error);
    Options& o = parsed.options;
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
    if (!o.replayPath.empty()) {
        if (!LoadScript(o.replayPath, script, error))
            return Fail("--replay" + error.substr(error.find(':')));
        // A recording ends with a line for its last frame.
        if (!o.frames)
            o.frames = script.lastFrame + 1;
    }

    uint64_t seed =
        o.seed ? *o.seed
               : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::Seed(seed);
    if (o.simulate && !o.animated) {
        // By the rules alone: no scene, no services, no file.
        std::cout << SimulateByRules(*o.simulate);
        return 0;
    }

    auto session = std::make_unique<Session>();
    session->options = o;
    Runtime& rt = session->rt;
    std::filesystem::path dataDir =
        o.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(o.dataDir);
    std::filesystem::path prefsPath =
        o.prefsPath.empty() ? dataDir / "prefs.json" : std::filesystem::path(o.prefsPath);
    if (!o.replayPath.empty() && !StartReplay(*session, dataDir, prefsPath, error))
        return Fail(error);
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
        if (const int status = OpenFilePrefs(rt, prefsPath, dataDir, !o.headless))
            return status;
#endif
    }

    engine::Clock::SetFixed(o.clock);
    const std::string languageLine = ChooseLanguage(o);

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
        if (o.safeArea) {
            const auto& [l, t, r, b] = *o.safeArea;
            engine::Screen::SetSafeArea({static_cast<float>(l), static_cast<float>(b),
                                         static_cast<float>(o.screenWidth - l - r),
                                         static_cast<float>(o.screenHeight - t - b)});
        }
        // A headless run repeats exactly: outside answers come at a fixed game time.
        world.mainThread().SetFixedAnswerLatency(
            engine::Settings::GetNumber("headless_answer_seconds"));
        rt.backend = std::make_unique<engine::HeadlessBackend>();
    } else {
        rt.backend = std::make_unique<engine::SdlBackend>();
    }
    engine::BackendConfig config;
    config.fullscreen = o.fullscreen;
    if (!dataDir.empty())
        config.windowPlacementFile = (dataDir / WINDOW_FILE).string();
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
    // Sounds are made on a worker while the first frames run (see the loop below); a
    // headless run has no sound device and takes only their lengths.
    engine::SoundBank::StartLoading(!o.headless);
    if (!o.headless) {
        rt.audio = std::make_unique<engine::SdlAudio>(*rt.mixer);
        // A page opens its device once the sounds are made (app/PageSession.cpp).
        if (!IN_PAGE)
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
        std::string why;
        if (!engine::Settings::SetFromText("ad_fill", "0", why))
            engine::Log::Error("Simulation: ads stay on: " + why);
    }
    // Headless nobody is there to close an interstitial, so it closes by itself; a replay has
    // the player who closed it.
    rt.ads = std::make_unique<engine::DesktopAds>(
        DesktopAdOptionsFromSettings(o.headless && o.replayPath.empty(), seed));
    services.ads = rt.ads.get();
    engine::DesktopLinks::Options linkOptions;
    linkOptions.headless = o.headless;
    linkOptions.openLinks = engine::Settings::GetBool(SETTING_OPEN_LINKS);
#if defined(__EMSCRIPTEN__)
    linkOptions.opener = "a new tab";
    linkOptions.launcher = [](const std::vector<std::string>& argv, std::string& why) {
        return engine::web::OpenInNewTab(argv.back(), why);
    };
    // The page is hidden while the player is on the new tab and shown when they come back:
    // a made-up leave and return on top would be a second return, taken for an ordinary one.
    linkOptions.movesFocus = false;
#endif
    rt.links = std::make_unique<engine::DesktopLinks>(world, linkOptions);
    services.links = rt.links.get();
    services.dataDir = dataDir;

    engine::Log::Debug(languageLine);
    world.LoadSceneNow(startScene);

    session->runner = std::make_unique<ScriptRunner>(
        std::move(script),
        engine::Vec2{static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)}, world,
        *rt.input);
    if (o.autoplay)
        session->bot = std::make_unique<AutoPlayer>(*rt.input);
    if (o.check)
        session->checker = std::make_unique<PlayChecker>();
    if (!o.recordPath.empty() && !StartRecording(*session, seed, error))
        return Fail(error);
    if (o.simulate)
        session->stats = std::make_unique<SimulationStats>();
#if defined(__EMSCRIPTEN__)
    return RunInPage(std::move(session));
#else
    rt.backend->SetEmergencySave([s = session.get()] { s->LeaveAtOnce(); });
    while (session->Step(error)) {
    }
    if (session->recorder)
        StopRecording(*session, seed);
    if (const std::string failure = rt.backend->failure(); !failure.empty()) {
        // The display refused a request and cannot be trusted with another frame: the run
        // ends, saved as at a quit.
        std::fprintf(stderr, "tilvara: the window failed: %s\n", failure.c_str());
        engine::SoundBank::FinishLoading();
        session->LeaveAtOnce();
        rt.backend->SetEmergencySave(nullptr);
        return 1;
    }
    if (!error.empty()) {
        const int failed = Fail(error);
        return session->failStatus ? session->failStatus : failed;
    }
    const std::unique_ptr<SimulationStats>& stats = session->stats;
    if (stats) {
        std::cout << stats->Report();
        return 0;
    }

    bool screenshotWritten = true;
    if (!o.screenshotPath.empty()) {
        if (o.headless)
            rt.backend->Draw(world);
        engine::Image picture;
        screenshotWritten =
            rt.backend->ReadPixels(picture) && engine::SavePng(picture, o.screenshotPath);
    }
    // Leaving is the same whether or not the picture could be written: the game is saved.
    engine::SoundBank::FinishLoading();
    Leave(world);
    session->FlushSaves();
    rt.backend->SetEmergencySave(nullptr);
    if (o.dumpState)
        PrintState(world);
    // Leaving writes the game: what was stored must still hold once it has.
    if (session->checker && !session->checker->AtExit(session->frame)) {
        Fail(session->checker->failure());
        return PlayChecker::EXIT_BROKEN_RULE;
    }
    if (!screenshotWritten) {
        std::fprintf(stderr, "tilvara: --screenshot: cannot write %s\n", o.screenshotPath.c_str());
        return 1;
    }
    return 0;
#endif
}

} // namespace Orvo::app
