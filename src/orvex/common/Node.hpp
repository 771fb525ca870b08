#pragma once
// A search node: a tile position, the node it was reached from and its
// number of steps from the start. A node shares ownership of its parent, so
// a search's nodes form a tree in which each node keeps its path back to the
// start alive (releasing a long chain does not recurse).

#include <cstdint>
#include <utility>

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class Node : public rt::Object {
 public:
  Node() = default;
  // With a parent, depth is the parent's depth + 1 and the depth argument is
  // ignored.
  Node(int32_t x, int32_t y, rt::Ref<Node> parent = nullptr, int32_t depth = 0)
      : x(x), y(y), parent(std::move(parent)), depth(this->parent ? this->parent->depth + 1 : depth) {}

  int32_t x = 0;
  int32_t y = 0;
  rt::Ref<Node> parent;
  int32_t depth = 0;

  // a.depth < b.depth; a null node throws "Null Object Reference".
  static bool lessThan(rt::Ref<Node> a, rt::Ref<Node> b) { return a->depth < b->depth; }
  // n.depth as a float (a sort value).
  static double getDepth(rt::Ref<Node> n) { return n->depth; }

  // Node.lessThan as a function value, as scripts read it, for Heap.
  static rt::Dynamic lessThanFunction();
  // Whether f is Node.lessThan read as a function value (from C++ or a
  // script); Heap then compares nodes without calling it.
  static bool isLessThanFunction(const rt::Dynamic& f);
  // The node held by d, or null when d holds no Node.
  static Node* nodeOf(const rt::Dynamic& d) {
    rt::Object* o = d.object();
    if (!o) return nullptr;
    if (o->__class() == &__staticClass()) return static_cast<Node*>(o);
    return dynamic_cast<Node*>(o);
  }

  RT_CLASS(Node)
};

}  // namespace orvex::common
