#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/StateDocument.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/services/DesktopFirebase.h"
#include "platform/services/Services.h"

namespace Orvo::app {
namespace {

constexpr double HEADLESS_FRAME = 1.0 / 60.0;

void DeclareSettings() {
    using engine::Settings;
    Settings::Declare("firebase_ready_seconds", 0.5,
                      "seconds until the analytics service answers its readiness check");
    Settings::Declare("firebase_status", "Available",
                      "the readiness status the analytics service answers");
    Settings::Declare("facebook_ready_seconds", 0.1,
                      "seconds of game time until the Facebook service is initialised");
}

// Everything one run owns, torn down in reverse order of creation.
struct Runtime {
    std::unique_ptr<engine::FilePrefsStore> prefs;
    std::unique_ptr<engine::DesktopFirebase> firebase;
    std::unique_ptr<engine::DesktopFacebook> facebook;
    std::unique_ptr<engine::World> world;

    ~Runtime() {
        world.reset();
        engine::Services::Current() = {};
        engine::PrefsStore::SetCurrent(nullptr);
    }
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "tilvara: %s\n", message.c_str());
    return 2;
}

} // namespace

int RunApp(const std::vector<std::string>& args) {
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
    if (!o.settingsPath.empty()) {
        std::string error;
        if (!engine::Settings::ApplyFile(o.settingsPath, error))
            return Fail(error);
    }

    Runtime rt;
    std::filesystem::path dataDir = o.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(o.dataDir);
    std::filesystem::path prefsPath = o.prefsPath.empty() ? dataDir / "prefs.json" : std::filesystem::path(o.prefsPath);
    rt.prefs = std::make_unique<engine::FilePrefsStore>(prefsPath);
    rt.prefs->Load();
    engine::PrefsStore::SetCurrent(rt.prefs.get());

    uint64_t seed = o.seed ? *o.seed
                           : static_cast<uint64_t>(
                                 std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::Seed(seed);

    rt.world = std::make_unique<engine::World>();
    engine::World& world = *rt.world;
    engine::World::SetCurrent(&world);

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
    services.dataDir = dataDir;

    RegisterScenes(world);
    std::string startScene = o.scene.empty() ? STARTUP_SCENE : o.scene;
    if (!world.HasScene(startScene))
        return Fail("--scene: no scene named \"" + startScene + "\"");
    world.LoadSceneNow(startScene);

    if (!o.headless)
        return Fail("the window is not available in this build yet; run with --headless");

    const int64_t frames = o.frames.value_or(0);
    for (int64_t f = 0; f < frames && !world.quitRequested(); ++f)
        world.Tick(HEADLESS_FRAME);
    world.DeliverFocusNow(false);
    world.SendApplicationQuit();

    if (o.dumpState)
        std::cout << BuildStateDocument(world).dump() << "\n";
    return 0;
}

} // namespace Orvo::app
