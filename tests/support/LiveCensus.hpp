#pragma once
// Leak checks by the live-object census (rt::Object::liveCount, counted in
// debug builds): a round of work that cleans up after itself must leave no
// more live objects behind than it found.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "runtime/CycleCollector.hpp"
#include "runtime/Object.hpp"

namespace testsupport {

// The live objects once `beforeCount` ran and cycles were collected (twice,
// for cycles only freed by the first collection).
inline int64_t liveAfterCollecting(const std::function<void()>& beforeCount = {}) {
  if (beforeCount) beforeCount();
  rt::collectCycles();
  rt::collectCycles();
  return rt::Object::liveCount();
}

// Runs `once` warmUps times (so that caches and names made on first use
// settle), counts, runs it `runs` more times and expects the count not to
// have grown. `beforeCount` runs before each count, e.g. emptying a log whose
// rows are live objects too. In optimised builds both counts are 0, so the
// check passes without checking anything.
inline void expectNoLiveGrowth(const std::function<void()>& once, int warmUps = 1, int runs = 3,
                               const std::function<void()>& beforeCount = {}) {
  for (int i = 0; i < warmUps; ++i) once();
  const int64_t live = liveAfterCollecting(beforeCount);
  for (int i = 0; i < runs; ++i) once();
  const int64_t after = liveAfterCollecting(beforeCount);
  EXPECT_LE(after, live) << after - live << " more live objects after " << runs << " rounds";
}

}  // namespace testsupport
