#pragma once
// The base priority of stage "enterFrame" listeners that step themselves
// (keyframe sprites, self-clocked animation players, particles, deferred
// calls in paused mode): they register with `priority + 1`, which puts them
// after the frame hub (priority 1000) and before the listeners that give no
// priority (0). Nothing in the program changes it; it is writable by name.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace orvexfl {

class PriorityManager : public rt::Object {
 public:
  RT_CLASS(PriorityManager)

  static int32_t priority;

 private:
  PriorityManager() = default;
};

}  // namespace orvexfl
