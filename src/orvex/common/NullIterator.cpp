/*
 * Registers the empty iterator with the runtime, so that scripts can construct it and call it by
 * name.
 */
#include "orvex/common/NullIterator.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

RT_REGISTER(NullIterator, "com.tamsinvoll.orvex.common.NullIterator", rt::Object)
void NullIterator::__reflect(rt::ClassBuilder<NullIterator>& b) {
  b.ctor<>().method("hasNext", &NullIterator::hasNext).method("next", &NullIterator::next);
}

}  // namespace orvex::common
