// The designer's list of block kinds: each kind's template and its spawn rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/Grid.h"

namespace engine {
struct Prefab;
}

namespace Orvo {

struct BlockData {
    std::string id;
    int32_t availableFromSpawnCount = 0;
    int32_t limitCountOnARow = -1;
    bool isUniqueBlock = false;
    const engine::Prefab* prefab = nullptr;
    // The template's element offsets from its first element, as a block learns them from its
    // elements: the shape the spawn rules, the fit test and the simulation know the kind by.
    std::vector<GridCoordinate> cells;
};

class BlockConfigures {
public:
    std::vector<BlockData> blocks;

    // The first kind with this id; the first kind of the list when none has it.
    const BlockData* GetBlockById(const std::string& id) const;
    // Designer tool: each id becomes its template's name.
    void GenerateBlocksId();
};

} // namespace Orvo
