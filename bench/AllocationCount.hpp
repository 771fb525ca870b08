#pragma once
// The number of heap allocations made so far through the global operator
// new of the benchmark program (counted in AllocationCount.cpp, which
// replaces it), so that a benchmark can tell whether a stretch of work
// allocated.

#include <cstdint>

namespace bench {

int64_t allocationCount() noexcept;
// The bytes those allocations asked for (the allocator rounds each up to its
// size class).
int64_t allocatedBytes() noexcept;

}  // namespace bench
