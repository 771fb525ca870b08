#pragma once
// Walks a HashMap: the buckets in the order the bucket iterator yields them,
// each bucket's entries in the order their keys were first stored. Every step
// hands out a new Entry. Changing the map while walking it is not guarded
// against (what the walk then yields is undefined, but it never crashes).

#include <cstdint>

#include "orvex/common/Entry.hpp"
#include "orvex/common/Values.hpp"

namespace orvex::common {

class MapIterator : public rt::Object {
 public:
  MapIterator() = default;
  // `iterator` yields the buckets (any object answering hasNext/next).
  explicit MapIterator(rt::Ref<rt::Object> iterator) : iterator(std::move(iterator)) {}

  rt::Ref<rt::Object> iterator;  // over the buckets
  rt::Ref<Values> values;        // the bucket being walked; null before the first step
  int32_t cur = 0;               // index of the next entry in `values`

  bool hasNext();
  // The next entry; past the end fails with "Null Object Reference".
  rt::Ref<Entry> next();

  RT_CLASS(MapIterator)
};

}  // namespace orvex::common
