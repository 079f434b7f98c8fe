// One tutorial step: the cells it fills, the blocks it offers and the cells to cover.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "board/GridElementType.h"

namespace Orvo {

struct TutorialData {
    nlohmann::json boardData;
    nlohmann::json blockData;
    std::vector<GridCoordinate> targetPositions;
};

} // namespace Orvo
