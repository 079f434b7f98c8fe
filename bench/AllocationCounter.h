// Counts heap allocations in the benchmark binary (malloc and its kin are replaced, so operator
// new and the libraries' own allocations count too), so a benchmark can report the
// allocations of its measured loop as a counter.
#pragma once

#include <cstdint>

namespace bench {

uint64_t AllocationCount();

} // namespace bench
