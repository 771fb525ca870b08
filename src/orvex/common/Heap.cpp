#include "orvex/common/Heap.hpp"

#include "orvex/common/HeapOf.hpp"
#include "orvex/common/Node.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace orvex::common {

using rt::Dynamic;

namespace {

// The heap's ordering for one operation. Arguments are copied before the
// function value runs, since it may change the heap's array.
struct HeapLess {
  Heap& heap;
  bool byDepth;
  bool operator()(const Dynamic& a, const Dynamic& b) const {
    if (byDepth) {
      Node* x = Node::nodeOf(a);
      Node* y = Node::nodeOf(b);
      if (x && y) return x->depth < y->depth;
    }
    Dynamic args[2] = {a, b};
    return rt::callFunction(heap.lessThan, rt::Args(args, 2)).toBool();
  }
};

}  // namespace

void Heap::insert(const Dynamic& o) {
  rt::Ref<rt::Array<Dynamic>> a = array;  // held while the ordering runs
  detail::heapInsert(a->items(), o, HeapLess{*this, Node::isLessThanFunction(lessThan)});
}

Dynamic Heap::remove() {
  rt::Ref<rt::Array<Dynamic>> a = array;
  return detail::heapRemove(a->items(), HeapLess{*this, Node::isLessThanFunction(lessThan)});
}

RT_REGISTER(Heap, "com.tamsinvoll.orvex.common.Heap", rt::Object)
void Heap::__reflect(rt::ClassBuilder<Heap>& b) {
  b.ctor<Dynamic>()
      .field("array", &Heap::array)
      .field("lessThan", &Heap::lessThan)
      .method("insert", &Heap::insert)
      .method("remove", &Heap::remove);
}

}  // namespace orvex::common
