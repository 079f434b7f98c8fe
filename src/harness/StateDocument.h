// The state document of a headless run: one JSON object describing the game at a frame.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace Orvo::app {

nlohmann::json BuildStateDocument(engine::World& world);

} // namespace Orvo::app
