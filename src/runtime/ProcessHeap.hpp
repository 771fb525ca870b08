#pragma once
// The process's heap policy, set once by the game program first thing (and
// by the benchmarks that stand in for it).
//
// By default the C library hands blocks above a threshold that it adjusts as
// it goes (128 KiB at first) to the system one by one, and returns free
// memory at the top of the heap once more than twice that lies there. A game
// that builds the same large values run after run (a script's array grown by
// push to a few MiB, a load's records) then has every run fault its pages in
// again from the system, which costs more than the work itself. configure()
// keeps blocks up to `mappedFrom` on the heap and up to `keepFree` of free
// memory at its top, so such memory is reused from one run to the next; the
// process's size then stays near its peak, by at most `keepFree`. Where the
// program allocates from another heap (optimised builds link mimalloc: see
// CRAGMERE_HEAP), the settings reach the C library's unused heap and change
// nothing.

#include <cstddef>

namespace rt {

class ProcessHeap {
 public:
  // Blocks of at least this size get mappings of their own.
  static constexpr size_t mappedFrom = size_t{32} << 20;
  // Free memory kept at the top of the heap rather than given back.
  static constexpr size_t keepFree = size_t{64} << 20;
  // Sets the policy; true when the C library took it (false where it has no
  // such settings: the policy is then the library's own).
  static bool configure() noexcept;
};

}  // namespace rt
