// The designer's colour records: each colour's type and the picture shown in a cell or a block
// element (the colours and coordinates themselves are the rules', in rules/Grid.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Sprite.h"
#include "rules/Grid.h"

namespace Orvo {

// One colour's record: its type and the picture shown in a cell or element.
struct GridElementTypeData {
    GridElementType type = GridElementType::Gray;
    engine::SpritePtr icon;
};

// The designer's list of colour records, one per type; Gray carries the lost-board grey.
class GridElementTypeConfigures {
public:
    std::vector<GridElementTypeData> m_Configures;

    // The first record of `type`; the second record of the list when none has that type.
    const GridElementTypeData* GetDataByType(GridElementType type) const;
    // The record of a uniformly drawn colour from Blue to Cyan.
    const GridElementTypeData* GetRandomData() const;
};

} // namespace Orvo
