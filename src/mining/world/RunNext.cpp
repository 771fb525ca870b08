/*
 * Walks a definition's appended areas one at a time, handing each to the shared RunAction with
 * itself as the completion. The position lives in the iterator, so a call of runNext goes on where
 * the last one stopped.
 */
#include "mining/world/RunNext.hpp"

#include <algorithm>

#include "mining/ElementValue.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

namespace {
// The "id" of a view or plain element; any other value (a script's record)
// answers its "get" by name. Null when absent.
rt::String idOf(const rt::Dynamic& xml) {
  return ElementValue::attr(xml, rt::String("id"));
}
}  // namespace

RunNext::RunNext(const rt::Ref<RunAction>& action, const rt::Dynamic& iter, const rt::Ref<rt::Function>& onComplete,
                 int32_t offsetX, int32_t offsetY)
    : action(action), iter(iter), onComplete(onComplete), offsetX(offsetX), offsetY(offsetY) {}

void RunNext::runNext() {
  rt::Ref<RunNext> hold(this);
  while (!iter.isNull() && orvex::common::iteratorHasNext(iter)) {
    const rt::Dynamic element = orvex::common::iteratorNext(iter);
    if (element.isNull()) continue;
    const rt::String id = idOf(element);
    if (id.isNull() || id.empty()) continue;  // names nothing to append
    if (std::find(__chain.begin(), __chain.end(), id) != __chain.end()) {
      RT_TRACE(rt::Dynamic(rt::String("appendArea repeats area: " + id.std())));
      continue;
    }
    if (!action) rt::throwNullReference();
    // Set before each run, because run takes the list and leaves it empty.
    action->__chain = __chain;
    // Siblings start from the same base: at 10, elements with "5" and "3" land at 15 and 13, not
    // 15 and 18.
    action->run(element, rt::bind(hold, &RunNext::runNext), offsetX, offsetY);
    // The rest waits for the completion. If run completes at once, runNext has already been
    // entered again from inside it, so this call must not touch the iterator any more.
    return;
  }
  if (onComplete) onComplete->call(rt::Args());
}

}  // namespace mining::world

RT_REGISTER(mining::world::RunNext, "com.tamsinvoll.mining.world.RunNext", rt::Object)
void mining::world::RunNext::__reflect(rt::ClassBuilder<RunNext>& b) {
  using C = RunNext;
  b.ctor<rt::Ref<mining::world::RunAction>, rt::Dynamic, rt::Ref<rt::Function>, int32_t, int32_t>()
      .field("action", &C::action)
      .field("iter", &C::iter)
      .field("onComplete", &C::onComplete)
      .field("offsetX", &C::offsetX)
      .field("offsetY", &C::offsetY)
      .method("runNext", &C::runNext);
}
