/*
 * Gathers the running game's state into one JSON object: frame clock, active scene, preferences,
 * recent log lines and the analytics events recorded so far.
 */
#include "app/StateDocument.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Firebase.h"
#include "platform/services/Services.h"

namespace Orvo::app {

nlohmann::json BuildStateDocument(engine::World& world) {
    nlohmann::json doc;
    const engine::FrameClock& clock = world.clock();
    doc["frame"] = clock.framesCompleted;
    // Seconds since the scene was loaded, not since the game started.
    doc["time"] = clock.gameTime - clock.sceneLoadGameTime;
    doc["scene"] = world.activeSceneName();
    engine::PrefsStore* prefs = engine::PrefsStore::Current();
    // Without a store or a service the key stays, with an empty object or array, so readers find
    // the same layout.
    doc["prefs"] = prefs ? prefs->ToJson() : nlohmann::json::object();
    doc["log"] = engine::Log::RecentLines();
    engine::Services& services = engine::Services::Current();
    nlohmann::json analytics = nlohmann::json::object();
    analytics["firebase"] =
        services.firebase ? nlohmann::json(services.firebase->events()) : nlohmann::json::array();
    analytics["facebook"] =
        services.facebook ? nlohmann::json(services.facebook->events()) : nlohmann::json::array();
    doc["analytics"] = std::move(analytics);
    return doc;
}

} // namespace Orvo::app
