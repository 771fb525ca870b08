#pragma once
// The cursor over one definition's "appendArea" elements while a RunAction
// spreads over them: each call runs the action for the next element (with
// this cursor's runNext as its completion) or, when none is left, the
// completion callback it was given.

#include <cstdint>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/RunAction.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::world {

class RunNext : public rt::Object {
 public:
  RT_CLASS(RunNext)

  RunNext(const rt::Ref<RunAction>& action, const rt::Dynamic& iter, const rt::Ref<rt::Function>& onComplete,
          int32_t offsetX, int32_t offsetY);
  explicit RunNext(rt::EmptyTag) {}

  rt::Ref<RunAction> action;
  rt::Dynamic iter;
  rt::Ref<rt::Function> onComplete;
  int32_t offsetX = 0;
  int32_t offsetY = 0;

  void runNext();

  // The ids of the definition walked and of those enclosing it.
  std::vector<rt::String> __chain;
};

}  // namespace mining::world
