// A world for unit tests: current while the fixture lives, with an in-memory preference
// store and fake services installed, stepped one 1/60 s frame at a time.
#pragma once

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/services/FakeFacebook.h"
#include "platform/services/FakeFirebase.h"
#include "platform/services/Services.h"

namespace test {

class TestWorld {
public:
    static constexpr double FRAME = 1.0 / 60.0;

    TestWorld() : worldPtr(std::make_unique<engine::World>()), world(*worldPtr) {
        previous = engine::World::Current();
        engine::World::SetCurrent(&world);
        engine::PrefsStore::SetCurrent(&prefs);
        engine::Services& s = engine::Services::Current();
        s.firebase = &firebase;
        s.facebook = &facebook;
        engine::Log::SetEcho(false);
        engine::Log::ClearRecent();
    }
    ~TestWorld() {
        // The world goes first, so destruction steps still see the store and the services.
        worldPtr.reset();
        engine::Services::Current() = {};
        engine::PrefsStore::SetCurrent(nullptr);
        engine::World::SetCurrent(previous);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Tick(FRAME);
    }
    uint64_t frame() const { return world.clock().frame; }

    engine::MemoryPrefsStore prefs;
    engine::FakeFirebase firebase;
    engine::FakeFacebook facebook;
    std::unique_ptr<engine::World> worldPtr;
    engine::World& world;

private:
    engine::World* previous = nullptr;
};

} // namespace test
