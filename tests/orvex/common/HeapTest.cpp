// Heap (with Node.lessThan and with other orderings), the typed HeapOf,
// search nodes, and SortedArray with lower_bound on equal runs.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "orvex/common/Heap.hpp"
#include "orvex/common/HeapOf.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/common/SortedArray.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace rt;
using namespace orvex::common;

namespace {

Ref<Node> node(int32_t depth, int32_t x = 0) { return make<Node>(x, 0, nullptr, depth); }

std::string heapThrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

// Node.lessThan as a script reads it from the class value.
Dynamic scriptLessThan() { return ClassInfo::byName("com.tamsinvoll.orvex.common.Node")->value()->__get("lessThan", true); }

// An ordering by depth that Heap cannot recognise, so it is always called.
Dynamic opaqueByDepth() {
  return nativeFunction([](Args a) -> Dynamic { return arg(a, 0).as<Node>()->depth < arg(a, 1).as<Node>()->depth; }, 2);
}

}  // namespace

TEST(HeapTest, EmptyAndSingle) {
  auto h = make<Heap>(Node::lessThanFunction());
  EXPECT_TRUE(h->remove().isNull());
  EXPECT_EQ(h->array->length(), 0);
  auto n = node(3);
  h->insert(n);
  EXPECT_EQ(h->remove().object(), n.get());
  EXPECT_EQ(h->array->length(), 0);
}

TEST(HeapTest, NodeOrderPinnedLayout) {
  // Node.lessThan as C++ hands it out, as a script reads it, and an ordering
  // the heap cannot recognise must all give the same layout.
  for (const Dynamic& order : {Node::lessThanFunction(), scriptLessThan(), opaqueByDepth()}) {
    auto h = make<Heap>(order);
    auto c = node(2), a = node(1), b = node(1);
    h->insert(c);
    h->insert(a);
    h->insert(b);
    ASSERT_EQ(h->array->length(), 3);
    EXPECT_EQ(h->array->get(0).object(), a.get());
    EXPECT_EQ(h->array->get(1).object(), c.get());
    EXPECT_EQ(h->array->get(2).object(), b.get());
    EXPECT_EQ(h->remove().object(), a.get());
    ASSERT_EQ(h->array->length(), 2);
    EXPECT_EQ(h->array->get(0).object(), b.get());
    EXPECT_EQ(h->array->get(1).object(), c.get());
  }
  EXPECT_TRUE(Node::isLessThanFunction(scriptLessThan()));
  EXPECT_FALSE(Node::isLessThanFunction(opaqueByDepth()));
}

TEST(HeapTest, EqualDepthsComeOutFirstInsertedFirst) {
  auto h = make<Heap>(Node::lessThanFunction());
  auto first = node(4), second = node(4);
  h->insert(first);
  h->insert(second);
  EXPECT_EQ(h->remove().object(), first.get());
  EXPECT_EQ(h->remove().object(), second.get());
}

TEST(HeapTest, FastPathMatchesCalledOrderingAndTypedHeap) {
  // The same random sequence of inserts and removes through the recognised
  // Node.lessThan, through an opaque ordering and through HeapOf must leave
  // identical arrays at every step (ties included: depths repeat a lot).
  auto fast = make<Heap>(Node::lessThanFunction());
  auto slow = make<Heap>(opaqueByDepth());
  auto byDepth = [](const Ref<Node>& a, const Ref<Node>& b) { return a->depth < b->depth; };
  HeapOf<Ref<Node>, decltype(byDepth)> typed(byDepth);
  std::mt19937 rng(7);
  for (int32_t step = 0; step < 3000; ++step) {
    if (rng() % 3 != 0) {
      auto n = node(static_cast<int32_t>(rng() % 20), step);
      fast->insert(n);
      slow->insert(n);
      typed.insert(n);
    } else {
      Dynamic f = fast->remove(), s = slow->remove();
      Ref<Node> t = typed.remove();
      ASSERT_EQ(f.object(), s.object());
      ASSERT_EQ(f.object(), t.get());
    }
    ASSERT_EQ(fast->array->length(), static_cast<int32_t>(typed.size()));
    for (int32_t i = 0; i < fast->array->length(); ++i) {
      ASSERT_EQ(fast->array->get(i).object(), slow->array->get(i).object());
      ASSERT_EQ(fast->array->get(i).object(), typed.items()[static_cast<size_t>(i)].get());
    }
  }
  // And everything comes out in order of depth.
  int32_t last = -1;
  while (fast->array->length() > 0) {
    int32_t d = fast->remove().as<Node>()->depth;
    EXPECT_LE(last, d);
    last = d;
  }
}

TEST(HeapTest, OtherOrderingsAndErrors) {
  // Any values with any ordering: a max-heap of numbers.
  auto h = make<Heap>(nativeFunction([](Args a) -> Dynamic { return arg(a, 0).toFloat() > arg(a, 1).toFloat(); }));
  for (double v : {3.0, 9.0, 1.0, 7.5, 9.0}) h->insert(v);
  std::string out;
  while (h->array->length() > 0) out += h->remove().toString().std() + " ";
  EXPECT_EQ(out, "9 9 7.5 3 1 ");

  auto throwing = make<Heap>(nativeFunction([](Args) -> Dynamic { throwString("cmp"); }));
  throwing->insert(1);
  EXPECT_EQ(heapThrown([&] { throwing->insert(2); }), "cmp");
  EXPECT_EQ(heapThrown([] { make<Heap>(Dynamic())->insert(1); }), "");  // no comparison needed yet
  auto noOrder = make<Heap>(Dynamic());
  noOrder->insert(1);
  EXPECT_EQ(heapThrown([&] { noOrder->insert(2); }), "Null Function Pointer");
  // Node.lessThan over something that is not a node.
  auto nodes = make<Heap>(Node::lessThanFunction());
  nodes->insert(node(1));
  EXPECT_EQ(heapThrown([&] { nodes->insert("x"); }), "Null Object Reference");

  // An ordering that empties the heap while it runs does not crash it.
  auto wild = make<Heap>();
  wild->lessThan = nativeFunction([w = wild.get()](Args) -> Dynamic {
    w->array->items().clear();
    return true;
  });
  for (int32_t i = 0; i < 5; ++i) wild->insert(i);
  for (int32_t i = 0; i < 5; ++i) wild->remove();
}

TEST(HeapTest, NodeDepthAndStatics) {
  auto p = make<Node>(1, 1, nullptr, 7);
  for (int32_t depthArg : {0, 3, -5}) EXPECT_EQ(make<Node>(4, 5, p, depthArg)->depth, 8);
  EXPECT_EQ(make<Node>(4, 5, nullptr, 3)->depth, 3);
  EXPECT_TRUE(Node::lessThan(node(-2), node(1)));
  EXPECT_FALSE(Node::lessThan(node(1), node(1)));
  EXPECT_EQ(Node::getDepth(node(6)), 6.0);
  EXPECT_EQ(heapThrown([] { Node::lessThan(nullptr, node(1)); }), "Null Object Reference");

  const ClassInfo* ci = ClassInfo::byName("com.tamsinvoll.orvex.common.Node");
  ASSERT_NE(ci, nullptr);
  Dynamic byName = ci->create(std::vector<Dynamic>{4, 5, p, 99});
  EXPECT_EQ(Reflect::field(byName, "depth"), Dynamic(8));
  EXPECT_EQ(Reflect::field(byName, "parent").object(), p.get());
  Dynamic start = ci->create(std::vector<Dynamic>{2, 3});
  EXPECT_EQ(Reflect::field(start, "depth"), Dynamic(0));
  Dynamic getDepth = ci->value()->__get("getDepth", true);
  EXPECT_EQ(callFunction(getDepth, {p}), Dynamic(7.0));

  // A long chain of parents is released without deep recursion.
  int64_t before = Object::liveCount();
  {
    Ref<Node> n = node(0);
    for (int32_t i = 0; i < 200000; ++i) n = make<Node>(i, 0, n);
    EXPECT_EQ(n->depth, 200000);
  }
  EXPECT_EQ(Object::liveCount(), before);
}

TEST(SortedArrayTest, LowerBound) {
  struct Case {
    std::vector<double> values;
    double x;
    int32_t expect;
  };
  const Case cases[] = {
      {{}, 5, 0},          {{1, 2, 3}, 4, 3},       {{1, 2, 3}, 0, 0}, {{1, 3}, 2, 1},
      {{5, 5, 5, 5}, 5, 2},  // the run's element the bisection meets first, not the first one
      {{1, 5, 5, 5, 5, 9}, 5, 3}, {{1, 2, 2, 3}, 2, 2},  {{1, 2, 3}, 3, 2},
  };
  Dynamic identity = nativeFunction([](Args a) -> Dynamic { return arg(a, 0); }, 1);
  for (const Case& c : cases) {
    auto a = make<Array<Dynamic>>();
    for (double v : c.values) a->push(v);
    EXPECT_EQ(SortedArray::lower_bound(a, c.x, identity), c.expect) << c.values.size() << " " << c.x;
    EXPECT_EQ(SortedArray::lowerBound(c.values, c.x, [](double v) { return v; }), c.expect);
  }
  EXPECT_EQ(heapThrown([&] { SortedArray::lower_bound(nullptr, 1, identity); }), "Null Object Reference");
}

TEST(SortedArrayTest, InsertKeepsAscendingOrder) {
  auto s = make<SortedArray>(ClassInfo::byName("com.tamsinvoll.orvex.common.Node")->value()->__get("getDepth", true));
  for (int32_t d : {5, 1, 9, 3, 3, 7}) s->insert(node(d, d * 10));
  std::string order;
  for (const Dynamic& n : s->array->items()) order += std::to_string(n.as<Node>()->depth) + " ";
  EXPECT_EQ(order, "1 3 3 5 7 9 ");

  // An equal value goes directly before the run element the bisection meets.
  auto runs = make<SortedArray>(nativeFunction([](Args a) -> Dynamic { return Reflect::field(arg(a, 0), "v"); }, 1));
  for (const char* id : {"a", "b", "c", "d"}) runs->insert(anon({{"v", 5}, {"id", id}}));
  std::string ids;
  for (const Dynamic& r : runs->array->items()) ids += Reflect::field(r, "id").toString().std();
  EXPECT_EQ(ids, "bdca");

  // A null sort value counts as 0.
  auto nulls = make<SortedArray>(nativeFunction([](Args a) -> Dynamic { return arg(a, 0).isString() ? Dynamic() : arg(a, 0); }, 1));
  for (const Dynamic& v : {Dynamic(2), Dynamic(-1), Dynamic("zero"), Dynamic(1)}) nulls->insert(v);
  EXPECT_EQ(nulls->array->toString().std(), "[-1,zero,1,2]");
}

TEST(SortedArrayTest, SortableValueCallsTheElementsOwnMethod) {
  auto own = anon({{"getSortValue", nativeFunction([](Args) -> Dynamic { return 2.5; })}});
  auto none = anon({{"getSortValue", nativeFunction([](Args) -> Dynamic { return Dynamic(); })}});
  EXPECT_EQ(SortedArray::sortableValue(own), 2.5);
  EXPECT_EQ(SortedArray::sortableValue(none), 0.0);
  EXPECT_EQ(heapThrown([] { SortedArray::sortableValue(anon()); }), "Null Function Pointer");
  EXPECT_EQ(heapThrown([] { SortedArray::sortableValue(Dynamic()); }), "Null Object Reference");

  Dynamic cls = ClassInfo::byName("com.tamsinvoll.orvex.common.SortedArray")->value();
  auto s = make<SortedArray>(Reflect::field(cls, "sortableValue"));
  s->insert(own);
  s->insert(anon({{"getSortValue", nativeFunction([](Args) -> Dynamic { return 1; })}}));
  EXPECT_EQ(s->array->get(1).object(), own.get());
  EXPECT_EQ(Reflect::callField(cls, "lower_bound", {s->array, 2.0, Reflect::field(cls, "sortableValue")}), Dynamic(1));
}

namespace {

// Packed nodes stand for Node(x, y, null, depth) in the order given: native
// readers see their cells, the field "array" read by name makes the nodes,
// written by name replaces them.
TEST(SortedArrayTest, PackedNodesBecomeNodesWhenTheElementsAreAskedFor) {
  auto s = make<SortedArray>();
  s->setPackedNodes({{1, 2, 5}, {3, 4, 7}, {-6, 0, 7}});
  EXPECT_TRUE(s->isPacked());
  EXPECT_EQ(s->length(), 3);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(s->nodeAt(2, x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(-6, 0));
  EXPECT_FALSE(s->nodeAt(3, x, y));
  EXPECT_FALSE(s->nodeAt(-1, x, y));

  const Dynamic elements = Reflect::field(Dynamic(s), "array");
  EXPECT_FALSE(s->isPacked());
  EXPECT_EQ(elements.object(), s->array.get());
  EXPECT_EQ(Reflect::getProperty(elements, "length"), Dynamic(3));
  std::string made;
  for (int32_t i = 0; i < 3; ++i) {
    Ref<Node> n = s->array->get(i).as<Node>();
    ASSERT_TRUE(n);
    EXPECT_FALSE(n->parent);
    made += std::to_string(n->x) + "," + std::to_string(n->y) + ":" + std::to_string(n->depth) + " ";
  }
  EXPECT_EQ(made, "1,2:5 3,4:7 -6,0:7 ");
  // The sort value is the depth: an insert of depth 6 goes between.
  s->insert(Dynamic(node(6, 9)));
  ASSERT_TRUE(s->nodeAt(1, x, y));
  EXPECT_EQ(x, 9);
  // An element that is no node has no cell.
  s->array->set(0, Dynamic("text"));
  EXPECT_FALSE(s->nodeAt(0, x, y));

  Reflect::setProperty(Dynamic(s), "array", Dynamic());
  EXPECT_EQ(s->length(), 0);
  EXPECT_FALSE(s->nodeAt(0, x, y));
}

}  // namespace
