#pragma once
// What every fuzz target does first: silence the runtime's trace (scripts and readers log their failures, which
// would flood the fuzzer's output), once, and refuse inputs above the target's size limit.

#include <cstddef>

#include "runtime/Trace.hpp"

namespace fuzz {

inline void quietTrace(const rt::Dynamic&, const rt::PosInfos&) {}

// True when the input is small enough to run; the trace is silenced on the first call.
inline bool accept(size_t size, size_t maxInput) {
  static const bool quiet = (rt::Trace::setFunction(&quietTrace), true);
  (void)quiet;
  return size <= maxInput;
}

}  // namespace fuzz
