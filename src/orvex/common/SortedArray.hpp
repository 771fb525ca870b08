#pragma once
// Elements kept in ascending order of a floating-point sort value given by a
// function value (a null result counts as 0); positions are found by
// bisection. There is no removal: users read, shift or splice `array`
// directly and keep it in order themselves.
//
// lower_bound on a run of equal values returns the position of whichever of
// them the bisection meets first, not necessarily the first of the run (on
// [5, 5, 5, 5] for 5 it returns 2), so an element inserted with an equal
// value goes somewhere within the run.
//
// Packed nodes: an order of search nodes without parents (the world
// generation's order of cells, a million of them for a large area) may be
// held as plain numbers, one (x, y, depth) record per element, standing for
// `common.Node(x, y, null, depth)` sorted by `Node.getDepth`. The node
// objects are made, all at once and only then, when someone asks for the
// elements: a script reading the field "array" (or `get_array`), or an
// `insert`. Until then the C++ field `array` is null; native readers use
// `length` and `nodeAt`, which read either form without taking a reference.

#include <cstdint>
#include <utility>
#include <vector>

#include "orvex/common/Node.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class SortedArray : public rt::Object {
 public:
  SortedArray() : array(rt::make<rt::Array<rt::Dynamic>>()) {}
  explicit SortedArray(rt::Dynamic getSortValue)
      : array(rt::make<rt::Array<rt::Dynamic>>()), getSortValue(std::move(getSortValue)) {}

  // One element of a packed order: the node (x, y) with that depth.
  struct PackedNode {
    int32_t x;
    int32_t y;
    int32_t depth;
  };

  // Ascending by sort value; null while the elements are held packed (read
  // them through get_array, length and nodeAt).
  rt::Ref<rt::Array<rt::Dynamic>> array;
  rt::Dynamic getSortValue;  // function of one element giving a float

  // Inserts o at lower_bound of its sort value.
  void insert(const rt::Dynamic& o);

  // The elements, made from the packed records first when the order is held
  // packed (scripts read the field "array" through this).
  rt::Ref<rt::Array<rt::Dynamic>> get_array();
  // Replaces the elements; packed records are dropped.
  void set_array(rt::Ref<rt::Array<rt::Dynamic>> elements);

  // Holds `nodes`, already in ascending depth order, packed in place of the
  // elements; the sort value becomes Node.getDepth.
  void setPackedNodes(std::vector<PackedNode> nodes);
  bool isPacked() const { return packed_; }

  // The number of elements (0 when `array` is null).
  int32_t length() const {
    if (packed_) return static_cast<int32_t>(nodes_.size());
    return array ? array->length() : 0;
  }
  // The x and y of element i, without making or counting a reference; false
  // when i is outside the elements or the element there is not a node.
  bool nodeAt(int32_t i, int32_t& x, int32_t& y) const {
    if (packed_) {
      if (static_cast<uint32_t>(i) >= nodes_.size()) return false;
      const PackedNode& n = nodes_[static_cast<size_t>(i)];
      x = n.x;
      y = n.y;
      return true;
    }
    if (!array || static_cast<uint32_t>(i) >= array->items().size()) return false;
    const Node* n = Node::nodeOf(array->items()[static_cast<size_t>(i)]);
    if (!n) return false;
    x = n->x;
    y = n->y;
    return true;
  }

  // A position in array for the value x (see the header comment). A null
  // array throws "Null Object Reference".
  static int32_t lower_bound(const rt::Ref<rt::ArrayBase>& array, double x, const rt::Dynamic& getSortValue);
  // o's own getSortValue() as a float (0 for null): the sort-value function
  // for elements that know their own.
  static double sortableValue(const rt::Dynamic& o);

  // The same bisection over a C++ vector with a C++ sort-value function.
  template <class T, class F>
  static int32_t lowerBound(const std::vector<T>& a, double x, F&& value) {
    int32_t first = 0;
    auto count = static_cast<int32_t>(a.size());
    while (count > 0) {
      int32_t step = count / 2;
      double v = value(a[static_cast<size_t>(first + step)]);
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

  // The elements field is a property (made on first read), so the cycle
  // collector is told about it here.
  void __traverse(rt::Tracer& t) override;
  bool __holdsRefs() const override { return true; }
  void __clearRefs() override;

  RT_CLASS(SortedArray)

 private:
  bool packed_ = false;
  std::vector<PackedNode> nodes_;
};

}  // namespace orvex::common
