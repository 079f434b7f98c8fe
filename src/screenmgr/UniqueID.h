// Identifiers 1, 2, 3 ... handed out in order, one counter per type argument.
#pragma once

#include <cstdint>

namespace ScreenMgr {

template <typename T> class UniqueID {
public:
    static inline std::int32_t currentUID = 0;

    static std::int32_t NextUID() { return ++currentUID; }
};

} // namespace ScreenMgr
