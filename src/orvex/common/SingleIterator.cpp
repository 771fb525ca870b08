/*
 * Registers the one-value iterator with the runtime. The value itself is a writable field, so a
 * script that sets it after it was taken makes hasNext true again.
 */
#include "orvex/common/SingleIterator.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

RT_REGISTER(SingleIterator, "com.tamsinvoll.orvex.common.SingleIterator", rt::Object)
void SingleIterator::__reflect(rt::ClassBuilder<SingleIterator>& b) {
  b.ctor<rt::Dynamic>()
      .field("single", &SingleIterator::single)
      .method("hasNext", &SingleIterator::hasNext)
      .method("next", &SingleIterator::next);
}

}  // namespace orvex::common
