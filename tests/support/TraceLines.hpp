#pragma once
// The lines a test's code traces: `captureTrace` stands in for the trace function
// (rt::Trace::setFunction(&testsupport::captureTrace)) and keeps each traced
// value's text in `traceLines()`, which a test clears in its set-up.

#include <string>
#include <vector>

#include "runtime/Dynamic.hpp"
#include "runtime/Trace.hpp"

namespace testsupport {

inline std::vector<std::string>& traceLines() {
  static std::vector<std::string> lines;
  return lines;
}

inline void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { traceLines().push_back(v.toString().std()); }

}  // namespace testsupport
