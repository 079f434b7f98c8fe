#include "board/GridElementType.h"

#include "platform/core/Random.h"

namespace Orvo {

const GridElementTypeData* GridElementTypeConfigures::GetDataByType(GridElementType type) const {
    for (const GridElementTypeData& data : m_Configures)
        if (data.type == type)
            return &data;
    // The list always holds every colour; a stray number falls back to the second record.
    if (m_Configures.size() > 1)
        return &m_Configures[1];
    return m_Configures.empty() ? nullptr : &m_Configures[0];
}

const GridElementTypeData* GridElementTypeConfigures::GetRandomData() const {
    return GetDataByType(
        static_cast<GridElementType>(engine::Random::Range(FIRST_PLAY_TYPE, LAST_PLAY_TYPE + 1)));
}

} // namespace Orvo
