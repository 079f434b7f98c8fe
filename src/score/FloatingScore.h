// The line bonus rising from the placed block as a floating "+ N" text.
#pragma once

#include <cstdint>

#include "board/GridElementType.h"
#include "foundation/BaseBehaviour.h"

namespace Orvo {

class FloatingScore : public BaseBehaviour {
public:
    void Show(int32_t score, GridElementType type);
};

} // namespace Orvo
