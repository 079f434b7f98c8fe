/*
 * Carries a run from its arguments to a loaded scene, in steps that the session code calls one
 * after another. ReadLaunch settles options, settings, script and seed; the later steps fill the
 * Session's Runtime, each using what earlier ones put there: the world, then the backend, input
 * and sound, services, and last the scene. The Runtime owns these objects, while the world and the
 * global access points receive plain pointers to them. Steps that can fail return a Status whose
 * message the caller prints before it ends the run.
 */
#include "app/Launch.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>

#include "app/AdSettings.h"
#include "app/MotionSetting.h"
#include "leaderboard/LeaderboardManager.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessMemory.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/services/Services.h"
#include "platform/text/Locale.h"
#include "remoteconfig/RemoteConfigure.h"
#include "scenes/Scenes.h"
#include "screens/GUIRating.h"

namespace Orvo::app {
namespace {

// Runs before the command line is acted on, since --help lists the declared settings and
// --settings overrides them. The two readiness times have no upper bound, while
// headless_answer_seconds stops at 60.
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
    DeclareMotionSetting();
}

// Where a recording keeps the preference file it starts from.
std::string RecordedPrefsPath(const std::string& recording) {
    // StartReplay builds the same name by itself, so the suffix must change in both places. A
    // recording at run.jsonl keeps its preferences in run.jsonl.prefs.json.
    return recording + ".prefs.json";
}

} // namespace

// Writes to stderr, which keeps stdout for reports and the state document, and returns the exit
// code so that callers can write "return Fail(...)".
int Fail(const std::string& message) {
    std::fprintf(stderr, "tilvara: %s\n", message.c_str());
    return 2;
}

engine::Result<Launch> ReadLaunch(const std::vector<std::string>& args) {
    engine::UseOneHeapArena();
    DeclareSettings();
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty())
        return engine::Status::Failed(parsed.error);
    Launch launch;
    Options& o = launch.options;
    o = parsed.options;
    if (o.help) {
        std::cout << UsageText() << "\nBuild settings (--settings keys):\n"
                  << engine::Settings::Describe();
        // Tells RunApp to leave with 0 before it makes a session. No settings file or script has
        // been read at this point.
        launch.answered = true;
        return launch;
    }
    if (o.version) {
        std::cout << VersionText();
        launch.answered = true;
        return launch;
    }
    // Overrides go in after the defaults are declared and before later steps, such as
    // OpenServices, read the values.
    if (!o.settingsPath.empty())
        if (engine::Status applied = engine::Settings::ApplyFile(o.settingsPath); !applied)
            return applied;
    std::string error;
    if (!o.scriptPath.empty() && !LoadScript(o.scriptPath, launch.script, error))
        return engine::Status::Failed(error);
    // The parser refuses --script together with --replay, so launch.script is filled from one
    // source at most. The text before the first colon of LoadScript's error is replaced by
    // --replay; that error must contain a colon, because substr throws when find returns npos.
    if (!o.replayPath.empty()) {
        if (!LoadScript(o.replayPath, launch.script, error))
            return engine::Status::Failed("--replay" + error.substr(error.find(':')));
        // A recording ends with a line for its last frame.
        if (!o.frames)
            o.frames = launch.script.lastFrame + 1;
    }
    // Tests whether a seed was given, not its value, so --seed 0 is a real seed. The result stays
    // in launch.seed because the ads and the printed replay command need the same number.
    launch.seed =
        o.seed ? *o.seed
               : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::Seed(launch.seed);
    return launch;
}

// Returns its line instead of logging it; StartScene logs it later. A choice of pt-BR with the
// chain pt-BR, pt reads "Language: pt-BR (catalogues pt-BR, pt)", and an empty chain drops the
// bracket. The wanted list may be empty, as in a headless run without --lang.
std::string UseLanguage(const std::vector<std::string>& wanted) {
    const engine::LanguageChoice choice = engine::Locale::Use(wanted);
    std::string chain;
    for (const std::string& code : choice.chain)
        chain += (chain.empty() ? "" : ", ") + code;
    return "Language: " + choice.language.code +
           (chain.empty() ? std::string() : " (catalogues " + chain + ")");
}

// The session gets its own copy of the options, so they must be final by now, including a frame
// count taken from a recording. It lives on the heap, which keeps its address steady for the
// emergency save that RunFrames registers.
std::unique_ptr<Session> NewSession(const Launch& launch) {
    auto session = std::make_unique<Session>();
    session->options = launch.options;
    return session;
}

void UseMemoryPrefs(Runtime& rt) {
    rt.memoryPrefs = std::make_unique<engine::MemoryPrefsStore>();
    // Set before the store becomes current, so that code reading through PrefsStore finds the flag
    // from its first look.
    rt.memoryPrefs->SetInt("prefs_shown_tutorial", 1);
    engine::PrefsStore::SetCurrent(rt.memoryPrefs.get());
}

// Scenes are registered before the name is looked up, or even the startup scene would be missing.
// RunApp calls this before it opens the backend, so a mistyped --scene ends the run without
// showing a window.
engine::Status OpenWorld(Session& session) {
    Runtime& rt = session.rt;
    rt.world = std::make_unique<engine::World>();
    engine::World::SetCurrent(rt.world.get());
    RegisterScenes(*rt.world);
    const std::string scene = session.options.scene.empty() ? STARTUP_SCENE : session.options.scene;
    if (!rt.world->HasScene(scene))
        return engine::Status::Failed("--scene: no scene named \"" + scene + "\"");
    return {};
}

// Needs the backend open for the screen size and the input system made. The size comes from
// engine::Screen because --screen describes headless runs, not a window.
engine::Status StartRecording(Session& session, uint64_t seed) {
    const Options& o = session.options;
    session.recorder = std::make_unique<SessionRecorder>();
    engine::Vec2 screen{static_cast<float>(engine::Screen::width()),
                        static_cast<float>(engine::Screen::height())};
    std::string error;
    if (!session.recorder->Open(o.recordPath, screen, error))
        return engine::Status::Failed(error);
    // UseMemoryPrefs leaves rt.prefs unset, and then no copy is written. Otherwise the copy
    // replaces one left by an earlier recording at the same path. A stream that could not be
    // opened stays failed, so the test after the write reports that case too.
    if (session.rt.prefs) {
        const std::string prefsCopy = RecordedPrefsPath(o.recordPath);
        std::ofstream out(prefsCopy, std::ios::binary | std::ios::trunc);
        out << session.rt.prefs->ToJson().dump() << "\n";
        if (!out)
            return engine::Status::Failed("--record: cannot write " + prefsCopy);
    }
    session.recorder->Listen(*session.rt.input);
    // Said at once: a session that crashes never reaches the line at its end.
    std::fprintf(
        stderr, "tilvara: recording to %s; replay: %s\n", o.recordPath.c_str(),
        session.recorder->ReplayCommand(o.recordPath, seed, o.settingsPath, false).c_str());
    return {};
}

engine::Status OpenBackend(Session& session, const std::filesystem::path& dataDir) {
    engine::BackendConfig config;
    config.fullscreen = session.options.fullscreen;
    // A simulation passes an empty folder. Joining the file name to it would give a relative path
    // in the working directory, so the placement file is left unset.
    if (!dataDir.empty())
        config.windowPlacementFile = (dataDir / WINDOW_FILE).string();
    return session.rt.backend->Open(config);
}

// Needs the world, which is handed plain pointers to the input system and the mixer. The mixer
// comes before SdlAudio, which is built on it. In a headless run rt.audio stays null; with
// openAudio false the device object exists but is not opened here.
void OpenInputAndSound(Session& session, bool openAudio) {
    Runtime& rt = session.rt;
    engine::World& world = *rt.world;
    rt.input = std::make_unique<engine::InputSystem>();
    world.AddFrameSystem(rt.input.get());
    rt.mixer = std::make_unique<engine::Mixer>();
    engine::Mixer::SetCurrent(rt.mixer.get());
    world.AddFrameSystem(rt.mixer.get());
    // Sounds are made on a worker while the first frames run; a headless run has no sound
    // device and takes only their lengths.
    const bool headless = session.options.headless;
    engine::SoundBank::StartLoading(!headless);
    if (!headless) {
        rt.audio = std::make_unique<engine::SdlAudio>(*rt.mixer);
        if (openAudio)
            rt.audio->Open();
    }
}

// Each service is built, kept in the Runtime and then published through Services::Current(). The
// settings are read here, so overrides made afterwards do not reach the values already passed to a
// constructor. An unknown firebase_status or sign_in value ends the step before the service that
// needs it is built.
engine::Status OpenServices(Session& session, const std::filesystem::path& dataDir, uint64_t seed,
                            engine::DesktopLinks::Options linkOptions) {
    Runtime& rt = session.rt;
    const Options& o = session.options;
    engine::World& world = *rt.world;
    if (std::string error; !ChooseMotion(o.headless, error))
        return engine::Status::Failed(error);
    const engine::Result<engine::DependencyStatus> status =
        engine::ParseDependencyStatus(engine::Settings::GetString("firebase_status"));
    if (!status)
        return engine::Status::Failed("settings: \"firebase_status\" names no known status");
    rt.firebase = std::make_unique<engine::DesktopFirebase>(
        world.mainThread(), dataDir, engine::Settings::GetNumber("firebase_ready_seconds"),
        *status);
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
    const engine::Result<bool> signIn =
        engine::DesktopGameServices::ParseSignIn(engine::Settings::GetString("sign_in"));
    if (!signIn)
        return engine::Status::Failed("settings: " + signIn.error());
    rt.gameServices = std::make_unique<engine::DesktopGameServices>(
        dataDir, *signIn, engine::DesktopGameServices::LocalPlayerName());
    services.gameServices = rt.gameServices.get();
    // Must stay ahead of DesktopAdOptionsFromSettings, which builds the ad options from the
    // settings. If the change is refused, the error is logged and the simulation goes on.
    if (o.simulate) {
        // Designers' simulations measure the game, not the ads.
        if (engine::Status off = engine::Settings::SetFromText("ad_fill", "0"); !off)
            engine::Log::Error("Simulation: ads stay on: " + off.error());
    }
    // Headless nobody is there to close an interstitial, so it closes by itself; a replay has
    // the player who closed it.
    rt.ads = std::make_unique<engine::DesktopAds>(
        DesktopAdOptionsFromSettings(o.headless && o.replayPath.empty(), seed));
    services.ads = rt.ads.get();
    // These two fields are overwritten whatever the caller passed; the other link options are kept
    // as given.
    linkOptions.headless = o.headless;
    linkOptions.openLinks = engine::Settings::GetBool(SETTING_OPEN_LINKS);
    rt.links = std::make_unique<engine::DesktopLinks>(world, linkOptions);
    services.links = rt.links.get();
    services.dataDir = dataDir;
    return {};
}

// Takes the launch by non-const reference because the script is moved out of it into the runner;
// the seed remains usable afterwards. The input system and backend must exist, as the runner is
// given both the input and the virtual gamepad.
engine::Status StartScene(Session& session, Launch& launch) {
    const Options& o = session.options;
    Runtime& rt = session.rt;
    engine::World& world = *rt.world;
    if (!launch.languageLine.empty())
        engine::Log::Debug(launch.languageLine);
    // Makes the same choice of scene as OpenWorld, which has already checked that the name is
    // registered.
    world.LoadSceneNow(o.scene.empty() ? STARTUP_SCENE : o.scene);
    session.runner = std::make_unique<ScriptRunner>(
        std::move(launch.script),
        engine::Vec2{static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)}, world,
        *rt.input, rt.backend->virtualGamepad());
    if (o.autoplay)
        session.bot = std::make_unique<AutoPlayer>(*rt.input);
    if (o.check)
        session.checker = std::make_unique<PlayChecker>();
    if (!o.recordPath.empty())
        if (engine::Status recording = StartRecording(session, launch.seed); !recording)
            return recording;
    // Once stats exists, RunFrames prints its report and returns before the screenshot, the last
    // save and the state document.
    if (o.simulate)
        session.stats = std::make_unique<SimulationStats>();
    return {};
}

} // namespace Orvo::app
