#include "app/Session.h"

#include <cstdio>
#include <iostream>

#include "foundation/Consts.h"
#include "harness/StateDocument.h"
#include "harness/TouchPoints.h"
#include "platform/audio/SoundBank.h"
#include "platform/backend/sdl/MessageBox.h"
#include "platform/core/FileAccess.h"
#include "platform/core/FileReplace.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Image.h"
#include "platform/render/Png.h"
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

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove_all(path, ignored);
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
    const size_t focusQueued = world.pendingFocus().size();
    rt.backend->PumpEvents(world, *rt.input);
    if (rt.backend->quitRequested() || world.quitRequested() || !rt.backend->failure().empty())
        return false;
    if (!runner->BeforeFrame(frame, error))
        return false;
    if (bot && !runner->dragActive())
        bot->BeforeFrame(frame);
    if (recorder)
        recorder->Focus(world.pendingFocus(), focusQueued);
    if (checker)
        checker->BeforeFrame(frame, world.pendingFocus(), focusQueued);
    // Headless frames last 1/60 s unless the script gives the frame a recorded length.
    double dt = paced;
    if (o.headless)
        if (std::optional<double> scripted = runner->frameTime())
            dt = *scripted;
    if (recorder)
        recorder->FrameTime(dt);
    world.Tick(dt);
    FlushSaves();
    if (!o.headless) {
        rt.backend->Draw(world);
        if (rt.backend->TakeSnapshotRequest())
            Snapshot();
    }
    if (!rt.backend->failure().empty())
        return false;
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

void Session::Snapshot() {
    engine::World& world = *rt.world;
    // The picture first: once the state's line is out, the file is whole.
    if (!options.screenshotPath.empty()) {
        engine::Image picture;
        if (!rt.backend->ReadPixels(picture) || !engine::SavePng(picture, options.screenshotPath))
            engine::Log::Error("snapshot: cannot write " + options.screenshotPath);
    }
    nlohmann::json doc = BuildStateDocument(world);
    doc["touchPoints"] = DescribeTouchPoints(world);
    std::cout << doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n"
              << std::flush;
}

bool Session::FlushSaves() {
    return !rt.prefs || rt.prefs->Flush().ok();
}

void Session::LeaveAtOnce() {
    if (!rt.world)
        return;
    Leave(*rt.world);
    if (FlushSaves())
        std::fprintf(stderr, "tilvara: the game in progress was saved\n");
}

int OpenFilePrefs(Runtime& rt, const std::filesystem::path& prefsPath,
                  const std::filesystem::path& dataDir, bool window) {
    const std::filesystem::path file = engine::FollowLinks(prefsPath);
    const auto refuse = [window](const std::string& line) {
        std::fprintf(stderr, "tilvara: %s\n", line.c_str());
        if (window)
            engine::ShowErrorBox("Tilvara", line);
        return EXIT_PREFS_IN_USE;
    };
    // A preference file that is there but is refused (a device, a folder, a pipe, a file that
    // cannot be read) is left alone, and so is its folder: no lock and no clean-up beside it.
    // The store says why and keeps the game in memory.
    if (engine::ProbeFile(file).state != engine::FileState::Refused) {
        std::filesystem::path lockPath = file;
        lockPath += ".lock";
        engine::ProcessLock::Attempt lock = engine::ProcessLock::Acquire(lockPath);
        rt.prefsLock = std::move(lock.lock);
        const std::string& error = lock.why;
        switch (lock.outcome) {
        case engine::ProcessLock::Outcome::Held:
            break;
        case engine::ProcessLock::Outcome::InUse:
            return refuse("Another copy of Tilvara is running with " + file.string() +
                          "; close it first.");
        case engine::ProcessLock::Outcome::Blocked:
            // Without the lock nobody can tell whether another copy writes the same file.
            return refuse("Cannot lock " + file.string() + " (" + error +
                          "); if no other copy of Tilvara is running, remove " + lockPath.string() +
                          " and start again.");
        case engine::ProcessLock::Outcome::Unavailable:
            // A folder that cannot be written cannot be saved to either; the save error says so.
            engine::Log::Warning("Prefs: playing without the lock: " + error);
            break;
        }
        // A run that was killed while saving leaves its temporary file; nobody else will use
        // it. Only the names the game writes are touched.
        engine::RemoveStaleReplaceTemps(file.has_parent_path() ? file.parent_path() : ".",
                                        {file.filename().string()});
    }
    if (!dataDir.empty())
        engine::RemoveStaleReplaceTemps(dataDir, DATA_FOLDER_FILES);
    rt.prefs = std::make_unique<engine::FilePrefsStore>(prefsPath);
    rt.prefs->SetReadRules({{Consts::PREFS_HIGH_SCORE, Consts::PREFS_LAST_SCORE}});
    rt.prefs->DeferSaves(true);
    // What the store could not read it has logged; the game plays on with what it read.
    static_cast<void>(rt.prefs->Load());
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
