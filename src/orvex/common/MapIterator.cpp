/*
 * Steps through a map by pulling one bucket at a time from the bucket iterator and walking its
 * parallel key and value arrays by index; next() fetches a further bucket when the current one is
 * used up.
 */
#include "orvex/common/MapIterator.hpp"

#include "orvex/common/IteratorCalls.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

bool MapIterator::hasNext() {
  if (iteratorHasNext(rt::Dynamic(iterator))) return true;
  return values && cur < values->keys->length();
}

rt::Ref<Entry> MapIterator::next() {
  // With two entries in a bucket, cur goes 0, 1, 2; at 2 the following call fetches a new bucket
  // and restarts at 0.
  if (!(values && cur < values->keys->length())) {
    values = rt::fromDynamic<rt::Ref<Values>>(iteratorNext(rt::Dynamic(iterator)));
    cur = 0;
  }
  // A null bucket (the walk is over) fails here with "Null Object Reference".
  auto e = rt::make<Entry>(values->keys->get(cur), values->values->get(cur));
  ++cur;
  return e;
}

RT_REGISTER(MapIterator, "com.tamsinvoll.orvex.common.MapIterator", rt::Object)
void MapIterator::__reflect(rt::ClassBuilder<MapIterator>& b) {
  b.ctor<rt::Ref<rt::Object>>()
      .field("iterator", &MapIterator::iterator)
      .field("values", &MapIterator::values)
      .field("cur", &MapIterator::cur)
      .method("hasNext", &MapIterator::hasNext)
      .method("next", &MapIterator::next);
}

}  // namespace orvex::common
