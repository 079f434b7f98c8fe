/*
 * Finds a block kind by id with a linear search and fills the ids from the templates' names.
 */
#include "blocks/BlockConfigures.h"

#include "platform/pool/Prefab.h"

namespace Orvo {

const BlockData* BlockConfigures::GetBlockById(const std::string& id) const {
    for (const BlockData& data : blocks)
        if (data.id == id)
            return &data;
    // Null comes back only for an empty list.
    return blocks.empty() ? nullptr : &blocks.front();
}

void BlockConfigures::GenerateBlocksId() {
    for (BlockData& data : blocks)
        data.id = data.prefab ? data.prefab->name : std::string();
}

} // namespace Orvo
