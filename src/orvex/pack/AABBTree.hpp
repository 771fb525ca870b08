#pragma once
// A dynamic AABB tree: each leaf holds one object (its datum) under a box in
// pixels; queries walk the tree and offer every leaf whose stored box meets
// the query box to a filter.
//
// - Fat boxes: a leaf stores its box grown by the fat margin on every side
//   (10 pixels by default), so small moves leave the tree alone.
// - Insertion puts a new leaf beside the node where the sum of the
//   perimeters of all inner nodes grows least (an exact branch-and-bound
//   search). On the way back up, a node whose two subtrees differ in height
//   by more than one level is rotated once, lifting the taller subtree; this
//   keeps the tree shallow (sorted insertions stay logarithmic) without
//   forcing strict balance.
// - updateLeaf keeps a leaf whose new box still lies inside its fat box;
//   otherwise the leaf is re-inserted with its box stretched by twice the
//   displacement in the direction of motion and then fattened. A leaf keeps
//   its id for as long as it exists, across any number of updates.
// - Stored boxes are floats rounded outward, so a stored box always contains
//   the exact (double) box it was made from; query boxes are rounded outward
//   too, so a query offers at least every leaf the exact test would.
// - Candidates come in the tree's own order (depth first), not in order of
//   insertion or position.
// - A filter may query this or another tree, and may add, move or remove
//   leaves: a node freed during a walk is skipped. Leaves inserted or moved
//   during a walk may or may not be offered by it, depending on where in the
//   tree they land.
//
// Leaves hold their datum strongly until removed. Not thread-safe.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "orvex/pack/HitBehavior.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"

namespace orvex::pack {

class AABBTree : public rt::Object {
 public:
  RT_CLASS(AABBTree)

  static constexpr double DEFAULT_FAT_MARGIN = 10.0;

  // `datumClass`, when given, is the class every datum inserted by name (from
  // scripts) must belong to; inserting anything else there throws
  // "Invalid Cast". Native callers are trusted.
  explicit AABBTree(double fatMargin = DEFAULT_FAT_MARGIN, const rt::ClassInfo* datumClass = nullptr);
  ~AABBTree() override;

  // Adds a leaf for datum with the box (x, y, width, height); returns its id
  // (0 or more).
  int32_t insertLeaf(const rt::Ref<rt::Object>& datum, double x, double y, double width, double height);
  // Removes the leaf and releases its datum. An id that names no leaf throws.
  void removeLeaf(int32_t id);
  // Moves the leaf to the box (x, y, width, height) with the displacement
  // hint (dx, dy) (see the top of this file). Returns true when the leaf was
  // re-inserted, false when its fat box still held the new box. An id that
  // names no leaf throws.
  bool updateLeaf(int32_t id, double x, double y, double width, double height, double dx = 0, double dy = 0);

  // Whether id names a leaf of this tree.
  bool isLeaf(int32_t id) const {
    return id >= 0 && static_cast<size_t>(id) < nodes_.size() && nodes_[static_cast<size_t>(id)].height == 0;
  }
  // The datum of a leaf (null when id names none).
  rt::Object* datum(int32_t id) const { return isLeaf(id) ? nodes_[static_cast<size_t>(id)].datum : nullptr; }
  rt::Ref<rt::Object> getDatum(int32_t id) const { return rt::Ref<rt::Object>(datum(id)); }
  // The stored (fat) box of a leaf as a new rectangle; null when id names none.
  rt::Ref<platform::geom::Rectangle> getFatAABB(int32_t id) const;

  int32_t get_leafCount() const { return leafCount_; }
  // One more than the highest id a node (leaf or inner) has had.
  int32_t nodeCapacity() const { return static_cast<int32_t>(nodes_.size()); }
  // Levels below the root (0 for a single leaf, -1 when empty).
  int32_t get_height() const { return root_ < 0 ? -1 : nodes_[static_cast<size_t>(root_)].height; }
  // Sum of the perimeters of all inner nodes (the cost insertion keeps low).
  double get_perimeter() const;
  double get_fatMargin() const { return margin_; }
  // Checks the links, heights, boxes, the free list and the leaf count of
  // the whole tree; true when all hold.
  bool validate() const;
  // Removes every leaf.
  void clear();

  // Calls visit(datum, id) for each leaf whose stored box meets the box; a
  // true answer ends the walk. With strict, boxes that only touch do not
  // meet; without, touching counts.
  template <class Visit>
  void forEachCandidate(double x, double y, double width, double height, bool strict, Visit&& visit) const;

  // The query with hit behaviours: calls filter(datum, id) for each
  // candidate and acts on its HitBehavior; included data are appended to
  // results (Array<Ref<T>> takes them as T, which every datum must be; any
  // other ArrayBase takes them as values). Returns results.
  template <class Results, class Filter>
  Results* query(double x, double y, double width, double height, bool strict, Results* results, Filter&& filter) const;

  // The leaves' data are counted references: the cycle collector sees them
  // (an area and the objects it indexes, which point back at it, are freed
  // together once nothing else holds them).
  void __traverse(rt::Tracer& t) override;
  bool __holdsRefs() const override { return true; }
  void __clearRefs() override;

 private:
  struct Node {
    float minX, minY, maxX, maxY;
    rt::Object* datum;  // leaves only, retained
    int32_t parent;     // the next free node while the node is free
    int32_t child1, child2;
    int32_t height;  // 0 for a leaf, -1 while free
  };
  struct Box {
    float minX, minY, maxX, maxY;
  };

  static float down(double v) {
    float f = static_cast<float>(v);
    return static_cast<double>(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
  }
  static float up(double v) {
    float f = static_cast<float>(v);
    return static_cast<double>(f) < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
  }
  static Box unite(const Box& a, const Box& b) {
    return {a.minX < b.minX ? a.minX : b.minX, a.minY < b.minY ? a.minY : b.minY,
            a.maxX > b.maxX ? a.maxX : b.maxX, a.maxY > b.maxY ? a.maxY : b.maxY};
  }
  static float perimeter(const Box& b) { return 2.0f * ((b.maxX - b.minX) + (b.maxY - b.minY)); }
  static Box boxOf(const Node& n) { return {n.minX, n.minY, n.maxX, n.maxY}; }
  static void setBox(Node& n, const Box& b) {
    n.minX = b.minX;
    n.minY = b.minY;
    n.maxX = b.maxX;
    n.maxY = b.maxY;
  }

  int32_t allocate();
  void release(int32_t id);
  void insertNode(int32_t leaf);
  void detachNode(int32_t leaf);
  int32_t findBestSibling(const Box& leafBox) const;
  // Rotates at node a when its children's heights differ by more than one;
  // returns the node now at a's place.
  int32_t balance(int32_t a);
  void refit(int32_t node);
  void requireLeaf(int32_t id) const;
  // Walks up from `node` to the root, rebalancing and refitting.
  void fixUpwards(int32_t node);
  int32_t validateNode(int32_t id, bool& ok) const;

  std::vector<Node> nodes_;
  int32_t root_ = -1;
  int32_t free_ = -1;
  int32_t leafCount_ = 0;
  double margin_;
  const rt::ClassInfo* datumClass_;

  // A node waiting in the sibling search: the cost its ancestors add
  // (inherited), P(leaf + node) and, for an inner node, P(node).
  struct Probe {
    int32_t id;
    bool inner;
    float inherited, unionP, ownP;
  };
  // Scratch of a sibling search deeper than its stack on the C++ stack
  // (insertion does not call out, so one per tree is enough).
  std::vector<Probe> search_;

  // What query appends for an Array<T>: T (a value or a reference).
  template <class A>
  struct ArrayElem {
    using type = void;
  };
  template <class T>
  struct ArrayElem<rt::Array<T>> {
    using type = T;
  };

  // The script faces of insertLeaf (checks the datum's class) and query
  // (filter and results are script values).
  static rt::Dynamic insertLeafDyn(AABBTree& t, rt::Args a);
  static rt::Dynamic queryDyn(AABBTree& t, rt::Args a);
};

template <class Visit>
void AABBTree::forEachCandidate(double x, double y, double width, double height, bool strict, Visit&& visit) const {
  if (root_ < 0) return;
  const float qMinX = down(x), qMinY = down(y), qMaxX = up(x + width), qMaxY = up(y + height);
  // A small stack on the C++ stack; a balanced tree of a million leaves
  // needs about 30 entries. A deeper walk moves to the heap.
  constexpr int32_t kLocal = 64;
  int32_t local[kLocal];
  std::vector<int32_t> heap;
  int32_t* stack = local;
  int32_t capacity = kLocal;
  int32_t top = 0;
  stack[top++] = root_;
  const Node* nodes = nodes_.data();
  while (top > 0) {
    const int32_t id = stack[--top];
    const Node& n = nodes[id];
    if (n.height < 0) continue;  // freed by a filter during this walk
    const bool apart = strict ? (n.minX >= qMaxX || n.maxX <= qMinX || n.minY >= qMaxY || n.maxY <= qMinY)
                              : (n.minX > qMaxX || n.maxX < qMinX || n.minY > qMaxY || n.maxY < qMinY);
    if (apart) continue;
    if (n.height == 0) {
      if (visit(n.datum, id)) return;
      nodes = nodes_.data();  // the visit may have grown the pool
    } else {
      if (top + 2 > capacity) {
        if (heap.empty()) heap.assign(local, local + top);
        heap.resize(static_cast<size_t>(capacity) * 2);
        capacity *= 2;
        stack = heap.data();
      }
      stack[top++] = n.child2;
      stack[top++] = n.child1;
    }
  }
}

template <class Results, class Filter>
Results* AABBTree::query(double x, double y, double width, double height, bool strict, Results* results,
                         Filter&& filter) const {
  auto append = [results](rt::Object* d) {
    using Elem = typename ArrayElem<std::remove_cv_t<Results>>::type;
    if constexpr (std::is_void_v<Elem>) {
      results->pushDyn(rt::Dynamic(d));
    } else if constexpr (std::is_same_v<Elem, rt::Dynamic>) {
      results->push(rt::Dynamic(d));
    } else {
      results->push(Elem(static_cast<typename Elem::element_type*>(d)));
    }
  };
  forEachCandidate(x, y, width, height, strict, [&](rt::Object* d, int32_t id) {
    switch (filter(d, id)) {
      case HitBehavior::INCLUDE:
        append(d);
        return false;
      case HitBehavior::INCLUDE_AND_STOP:
        append(d);
        return true;
      case HitBehavior::STOP:
        return true;
      case HitBehavior::SKIP:
      default:
        return false;
    }
  });
  return results;
}

}  // namespace orvex::pack
