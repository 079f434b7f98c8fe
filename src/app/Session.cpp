#include "app/Session.h"

#include <iostream>

#include "app/StateDocument.h"
#include "platform/audio/SoundBank.h"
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
    // window takes them as soon as they are ready; a page builds them after its first
    // picture is up.
    if (frame == 1 && (o.headless || IN_PAGE))
        engine::SoundBank::FinishLoading();
    else if (!o.headless && engine::SoundBank::Ready())
        engine::SoundBank::FinishLoading();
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
    double dt = rt.backend->WaitFrame();
    if (o.headless)
        if (std::optional<double> scripted = runner->frameTime())
            dt = *scripted;
    if (recorder)
        recorder->FrameTime(dt);
    world.Tick(dt);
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

void PrintState(engine::World& world) {
    std::cout << BuildStateDocument(world).dump() << "\n" << std::flush;
}

void Leave(engine::World& world) {
    world.DeliverFocusNow(false);
    world.SendApplicationQuit();
}

} // namespace Orvo::app
