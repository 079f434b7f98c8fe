// Where a person touches: the game's picture size and, in its pixels (origin bottom left),
// the centre of each button that takes a touch now, of each tray slot's touch area and of
// each board cell. Tests that play the page or a window as a person does read it.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace Orvo::app {

// {"screen": [w, h], "buttons": {NAME: [x, y]}, "traySlots": [[x, y], ...],
//  "cells": [x][y] -> [x, y]}.
nlohmann::json DescribeTouchPoints(engine::World& world);

} // namespace Orvo::app
