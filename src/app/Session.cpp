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
    // The frame's time step is decided here, once: the backend sleeps (on events) until
    // the frame is due, so that the events pumped next are the ones that woke it.
    const double dt = rt.backend->WaitFrame(world.SecondsToNextWork());
    rt.backend->PumpEvents(world, *rt.input);
    if (rt.backend->quitRequested() || world.quitRequested())
        return false;
    if (!runner->BeforeFrame(frame, error))
        return false;
    if (bot && !runner->dragActive())
        bot->BeforeFrame(frame);
    world.Tick(dt);
    if (!o.headless)
        rt.backend->Draw(world);
    runner->AfterFrame(frame, [&world] { PrintState(world); });
    if (stats)
        stats->AfterFrame();
    ++frame;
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
