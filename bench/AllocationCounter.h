// Counts heap allocations in the benchmark binary (its global operator new is replaced), so a
// benchmark can report the allocations of its measured loop as a counter.
#pragma once

#include <cstdint>

namespace bench {

uint64_t AllocationCount();

} // namespace bench
