/*
 * Keeps an array ordered by a number that a script function computes for each element, and finds
 * insert positions by binary search. The contents may instead be held as packed nodes, which
 * become script objects when the array is first asked for; the packed flag tells which form is
 * current. Since the sort-value function is script code, it may change the array during a search.
 */
#include "orvex/common/SortedArray.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

namespace orvex::common {

using rt::Dynamic;

namespace {

double sortValueOf(const Dynamic& fn, const Dynamic& o) {
  Dynamic arg[1] = {o};
  return rt::callFunction(fn, rt::Args(arg, 1)).toFloat();  // null gives 0
}

}  // namespace

// The value is computed before the array is fetched, so an array the function puts in place at
// that point is the one searched.
void SortedArray::insert(const Dynamic& o) {
  double v = sortValueOf(getSortValue, o);
  rt::Ref<rt::Array<Dynamic>> a = get_array();
  int32_t p = lower_bound(a, v, getSortValue);
  a->insert(p, o);
}

// Unpacking happens once: the flag is cleared and the packed storage released, so later calls
// return the same array and changes to its nodes persist.
rt::Ref<rt::Array<Dynamic>> SortedArray::get_array() {
  if (packed_) {
    std::vector<Dynamic> made;
    made.reserve(nodes_.size());
    for (const PackedNode& n : nodes_) made.emplace_back(rt::make<Node>(n.x, n.y, nullptr, n.depth));
    packed_ = false;
    std::vector<PackedNode>().swap(nodes_);
    array = rt::make<rt::Array<Dynamic>>(std::move(made));
  }
  return array;
}

// Packed nodes are dropped first; otherwise the next get_array would overwrite the array given
// here.
void SortedArray::set_array(rt::Ref<rt::Array<Dynamic>> elements) {
  packed_ = false;
  std::vector<PackedNode>().swap(nodes_);
  array = std::move(elements);
}

// Nothing is sorted here, so the nodes must arrive already in the order of the sort value set
// below.
void SortedArray::setPackedNodes(std::vector<PackedNode> nodes) {
  getSortValue = Node::__staticClass().value()->__get(rt::Atom("getDepth"), true);
  array = nullptr;
  nodes_ = std::move(nodes);
  packed_ = true;
}

void SortedArray::__traverse(rt::Tracer& t) {
  Object::__traverse(t);
  t.visit(array);
}

void SortedArray::__clearRefs() {
  Object::__clearRefs();
  array = nullptr;
}

// Stops at the first equal value it meets, which need not be the leftmost: for 2 in 1, 2, 2, 2, 3
// it returns index 2. Without a match it returns the position of the first larger value, or the
// length; an empty array gives 0.
int32_t SortedArray::lower_bound(const rt::Ref<rt::ArrayBase>& array, double x, const Dynamic& getSortValue) {
  rt::Ref<rt::ArrayBase> a = array;  // held: the sort-value function may replace the caller's field
  if (!a) rt::throwNullReference();
  int32_t first = 0;
  int32_t count = a->length();
  while (count > 0) {
    int32_t step = count / 2;
    // getDyn copies the element and reads null outside the array, so a
    // sort-value function that changes the array cannot make this fail.
    double v = sortValueOf(getSortValue, a->getDyn(first + step));
    if (x > v) {
      first += step + 1;
      count -= step + 1;
    } else if (x == v) {
      return first + step;
    } else {
      count = step;
    }
  }
  return first;
}

double SortedArray::sortableValue(const Dynamic& o) {
  static const rt::Atom name("getSortValue");
  if (o.isNull()) rt::throwNullReference();
  // The flag tells a missing method, which throws, from one that returned null.
  bool found = false;
  Dynamic v = rt::Reflect::callField(o, name, rt::Args(), &found);
  if (!found) rt::throwNullFunction();
  return v.toFloat();
}

RT_REGISTER(SortedArray, "com.tamsinvoll.orvex.common.SortedArray", rt::Object)
void SortedArray::__reflect(rt::ClassBuilder<SortedArray>& b) {
  b.ctor<Dynamic>()
      .property("array", &SortedArray::get_array, &SortedArray::set_array)
      .field("getSortValue", &SortedArray::getSortValue)
      .method("insert", &SortedArray::insert)
      .staticMethod("lower_bound", &SortedArray::lower_bound)
      .staticMethod("sortableValue", &SortedArray::sortableValue);
}

}  // namespace orvex::common
