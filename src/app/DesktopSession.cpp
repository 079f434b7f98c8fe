// The whole file is the desktop build's (a window, or headless): a page compiles it to
// nothing.
#if !defined(__EMSCRIPTEN__)

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/App.h"
#include "app/Launch.h"
#include "content/DesignerData.h"
#include "platform/audio/SoundBank.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/render/Image.h"
#include "platform/render/Png.h"
#include "platform/text/Language.h"

namespace Orvo::app {
namespace {

// --replay: a fresh temporary data folder holding a copy of the recording's preference file,
// so that a replay never changes the recording or the player's own files, and replays alike.
engine::Status StartReplay(Session& session, std::filesystem::path& dataDir,
                           std::filesystem::path& prefs) {
    const std::string recorded = session.options.replayPath + ".prefs.json";
    const engine::Result<std::filesystem::path> folder = engine::MakeTempFolder("tilvara-replay-");
    if (!folder)
        return engine::Status::Failed("--replay: " + folder.error());
    dataDir = *folder;
    session.replayData.path = dataDir;
    prefs = dataDir / "prefs.json";
    std::error_code failed;
    if (!std::filesystem::copy_file(recorded, prefs, failed))
        return engine::Status::Failed("--replay: cannot read " + recorded + " (" +
                                      failed.message() + ")");
    return {};
}

// Headless: the screen and its safe area as the command line gives them, and outside answers
// at a fixed game time, so that a run repeats exactly.
std::unique_ptr<engine::Backend> HeadlessScreen(const Options& o, engine::World& world) {
    engine::Screen::SetSize(o.screenWidth, o.screenHeight);
    if (o.safeArea) {
        const auto& [l, t, r, b] = *o.safeArea;
        engine::Screen::SetSafeArea({static_cast<float>(l), static_cast<float>(b),
                                     static_cast<float>(o.screenWidth - l - r),
                                     static_cast<float>(o.screenHeight - t - b)});
    }
    world.mainThread().SetFixedAnswerLatency(
        engine::Settings::GetNumber("headless_answer_seconds"));
    return std::make_unique<engine::HeadlessBackend>();
}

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

// Frames until the run ends (--frames, a quit, a closed window), then the end of the run: the
// designers' report, or the screenshot, the last save and the state document.
int RunFrames(Session& session, uint64_t seed) {
    const Options& o = session.options;
    Runtime& rt = session.rt;
    engine::World& world = *rt.world;
    std::string error;
    rt.backend->SetEmergencySave([s = &session] { s->LeaveAtOnce(); });
    while (session.Step(error)) {
    }
    if (session.recorder)
        StopRecording(session, seed);
    if (const std::string failure = rt.backend->failure(); !failure.empty()) {
        // The display refused a request and cannot be trusted with another frame: the run
        // ends, saved as at a quit.
        std::fprintf(stderr, "tilvara: the window failed: %s\n", failure.c_str());
        engine::SoundBank::FinishLoading();
        session.LeaveAtOnce();
        rt.backend->SetEmergencySave(nullptr);
        return 1;
    }
    if (!error.empty()) {
        const int failed = Fail(error);
        return session.failStatus ? session.failStatus : failed;
    }
    if (session.stats) {
        std::cout << session.stats->Report();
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
    session.FlushSaves();
    rt.backend->SetEmergencySave(nullptr);
    if (o.dumpState)
        PrintState(world);
    // Leaving writes the game: what was stored must still hold once it has.
    if (session.checker && !session.checker->AtExit(session.frame)) {
        Fail(session.checker->failure());
        return PlayChecker::EXIT_BROKEN_RULE;
    }
    if (!screenshotWritten) {
        std::fprintf(stderr, "tilvara: --screenshot: cannot write %s\n", o.screenshotPath.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int RunApp(const std::vector<std::string>& args) {
    MountDesignerData();
    engine::Result<Launch> read = ReadLaunch(args);
    if (!read)
        return Fail(read.error());
    Launch& launch = *read;
    if (launch.answered)
        return 0;
    const Options& o = launch.options;
    if (o.simulate && !o.animated) {
        // By the rules alone: no scene, no services, no file.
        std::cout << SimulateByRules(*o.simulate);
        return 0;
    }

    std::unique_ptr<Session> session = NewSession(launch);
    Runtime& rt = session->rt;
    std::filesystem::path dataDir =
        o.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(o.dataDir);
    std::filesystem::path prefsPath =
        o.prefsPath.empty() ? dataDir / "prefs.json" : std::filesystem::path(o.prefsPath);
    if (!o.replayPath.empty())
        if (engine::Status replay = StartReplay(*session, dataDir, prefsPath); !replay)
            return Fail(replay.error());
    if (o.simulate) {
        UseMemoryPrefs(rt);
        dataDir.clear();
    } else if (const int status = OpenFilePrefs(rt, prefsPath, dataDir, !o.headless)) {
        return status;
    }
    engine::Clock::SetFixed(o.clock);
    // --lang, else a window's environment; a headless run speaks English unless told, so it
    // repeats on every machine.
    std::vector<std::string> wanted;
    if (!o.language.empty())
        wanted.push_back(o.language);
    else if (!o.headless)
        wanted = engine::EnvironmentLanguages([](const char* name) { return std::getenv(name); });
    launch.languageLine = UseLanguage(wanted);
    if (engine::Status world = OpenWorld(*session); !world)
        return Fail(world.error());

    // The backend is chosen here, once, and passed down.
    rt.backend = o.headless ? HeadlessScreen(o, *rt.world) : std::make_unique<engine::SdlBackend>();
    if (engine::Status opened = OpenBackend(*session, dataDir); !opened) {
        std::fprintf(stderr,
                     "tilvara: %s. Without a display, run headless: build/tilvara --headless "
                     "--frames 600 --screenshot shot.png\n",
                     opened.error().c_str());
        return 1;
    }
    OpenInputAndSound(*session, true);
    if (engine::Status services = OpenServices(*session, dataDir, launch.seed, {}); !services)
        return Fail(services.error());
    if (engine::Status started = StartScene(*session, launch); !started)
        return Fail(started.error());
    return RunFrames(*session, launch.seed);
}

} // namespace Orvo::app

#endif
