// The designer data of the play scene, read once from data/: colour records with their tile
// sprites, block kinds with their templates, the cell template, and the layout numbers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "blocks/BlockConfigures.h"
#include "board/GridElementType.h"
#include "platform/pool/Prefab.h"

namespace Orvo::app {

struct BlockKind {
    std::string id;
    std::string name;
    std::vector<GridCoordinate> cells;
};

// The block kinds of data/blocks.json in draw order, with their spawn rules but no
// templates: all that the rules-only simulation needs, read without drawing a sprite.
struct BlockKindList {
    std::vector<BlockKind> kinds;
    BlockConfigures rules; // one entry per kind, same order
};
BlockKindList ReadBlockKinds();

// The sprites are content/GameSprites's.
struct GameData {
    GridElementTypeConfigures colors;
    BlockConfigures blocks;
    std::vector<BlockKind> kinds;
    // Stable addresses: pools and spawn rules keep pointers to these.
    std::vector<std::unique_ptr<engine::Prefab>> blockPrefabs;
    engine::Prefab cellPrefab;
    // Break effects by colour (index = GridElementType), the floating score and the praise.
    std::vector<std::unique_ptr<engine::Prefab>> effectPrefabs;
    engine::Prefab scorePrefab;
    engine::Prefab praisePrefab;
    nlohmann::json layout;

    // The data of this process, read on first use.
    static const GameData& Get();
    // Builds it a piece at a time instead, for a page that must hand the browser back its
    // thread: at least one piece, then more while `seconds` have not passed. True once the
    // data is ready; Get builds whatever is left.
    static bool Prepare(double seconds);
    static bool Ready();
};

} // namespace Orvo::app
