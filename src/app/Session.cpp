#include "app/Session.h"

#include <cstdio>
#include <iostream>

#include "app/StateDocument.h"
#include "foundation/Consts.h"
#include "platform/audio/SoundBank.h"
#include "platform/backend/sdl/MessageBox.h"
#include "platform/core/FileReplace.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Services.h"

namespace Orvo::app {

Runtime::~Runtime() {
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

bool Session::Step(std::string& error) {
    const Options& o = options;
    if (o.frames && frame >= *o.frames)
        return false;
    if (stats && stats->gamesFinished() >= *o.simulate)
        return false;
    engine::World& world = *rt.world;
    // Headless, the sounds are waited for before frame 1, so every run logs alike; a
    // window takes them as soon as they are ready; a page builds them in slices after its
    // first picture is up (app/PageSession.cpp).
    if (frame == 1 && o.headless)
        engine::SoundBank::FinishLoading();
    else if (!o.headless && !IN_PAGE && engine::SoundBank::Ready())
        engine::SoundBank::FinishLoading();
    // The frame's time step is decided here, once: the backend sleeps (on events) until
    // the frame is due, so that the events pumped next are the ones that woke it.
    const double paced = rt.backend->WaitFrame(world.SecondsToNextWork());
    if (recorder)
        recorder->BeginFrame(frame);
    rt.backend->PumpEvents(world, *rt.input);
    if (rt.backend->quitRequested() || world.quitRequested())
        return false;
    if (!runner->BeforeFrame(frame, error))
        return false;
    if (bot && !runner->dragActive())
        bot->BeforeFrame(frame);
    if (recorder)
        recorder->Focus(world.pendingFocus());
    if (checker)
        checker->BeforeFrame(frame, world.pendingFocus());
    // Headless frames last 1/60 s unless the script gives the frame a recorded length.
    double dt = paced;
    if (o.headless)
        if (std::optional<double> scripted = runner->frameTime())
            dt = *scripted;
    if (recorder)
        recorder->FrameTime(dt);
    world.Tick(dt);
    FlushSaves();
    if (!o.headless)
        rt.backend->Draw(world);
    runner->AfterFrame(frame, [&world] { PrintState(world); });
    if (stats)
        stats->AfterFrame();
    ++frame;
    if (checker && !checker->AfterFrame(frame - 1, world, runner->FramesToNextAction(frame - 1))) {
        error = checker->failure();
        failStatus = PlayChecker::EXIT_BROKEN_RULE;
        return false;
    }
    if (checker && checker->done())
        return false;
    return true;
}

void Session::FlushSaves() {
    if (rt.prefs)
        rt.prefs->Flush();
}

int OpenFilePrefs(Runtime& rt, const std::filesystem::path& prefsPath,
                  const std::filesystem::path& dataDir, bool window) {
    const std::filesystem::path file = engine::FollowLinks(prefsPath);
    std::filesystem::path lockPath = file;
    lockPath += ".lock";
    std::string error;
    switch (engine::ProcessLock::Acquire(lockPath, rt.prefsLock, error)) {
    case engine::ProcessLock::Result::Held:
        break;
    case engine::ProcessLock::Result::InUse: {
        const std::string line =
            "Another copy of Tilvara is running with " + file.string() + "; close it first.";
        std::fprintf(stderr, "tilvara: %s\n", line.c_str());
        if (window)
            engine::ShowErrorBox("Tilvara", line);
        return EXIT_PREFS_IN_USE;
    }
    case engine::ProcessLock::Result::Unavailable:
        // A folder that cannot be written cannot be saved to either; the save error says so.
        engine::Log::Warning("Prefs: playing without the lock: " + error);
        break;
    }
    // A run that was killed while saving leaves its temporary file; nobody else will use it.
    engine::RemoveStaleReplaceTemps(file.has_parent_path() ? file.parent_path() : ".");
    if (!dataDir.empty())
        engine::RemoveStaleReplaceTemps(dataDir);
    rt.prefs = std::make_unique<engine::FilePrefsStore>(prefsPath);
    rt.prefs->SetReadRules({{Consts::PREFS_HIGH_SCORE, Consts::PREFS_LAST_SCORE}});
    rt.prefs->DeferSaves(true);
    rt.prefs->Load();
    engine::PrefsStore::SetCurrent(rt.prefs.get());
    return 0;
}

void PrintState(engine::World& world) {
    std::cout << BuildStateDocument(world).dump(-1, ' ', false,
                                                nlohmann::json::error_handler_t::replace)
              << "\n"
              << std::flush;
}

void Leave(engine::World& world) {
    world.DeliverFocusNow(false);
    world.SendApplicationQuit();
}

} // namespace Orvo::app
