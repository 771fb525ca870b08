// The cycle collector: cycles through every kind of runtime container and
// through reflected fields are freed; what is still reachable from C++ (a
// Ref, a member nobody traces, a worker's hold) survives intact; weak
// references to freed objects read null; candidates leave the buffer when
// they die; no collection inside a dispatch; random graphs lose exactly
// their unreachable part.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/EnumInfo.hpp"
#include "runtime/EnumMap.hpp"
#include "runtime/EnumValue.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/ObjectMap.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

using namespace rt;

namespace gctest {

// A game-like class: references only through its binding table.
class Node : public Object {
 public:
  Node() = default;
  explicit Node(EmptyTag) {}
  Ref<Node> next;
  Dynamic value;
  Ref<Array<Ref<Node>>> children;
  Ref<Function> callback;
  Ref<EventDispatcher> events;
  Ref<Node> hidden;  // not in the table: the collector cannot see it
  int32_t hits = 0;
  void ping(Ref<Event>) { ++hits; }
  RT_CLASS(Node)
};

// A second class pointing back at Node, through a property's backing field.
class Peer : public Object {
 public:
  Ref<Node> node;
  Ref<Node> get_node() const { return node; }
  void set_node(Ref<Node> n) { node = std::move(n); }
  RT_CLASS(Peer)
};

// One C++ field bound under two names, and again by a subclass.
class Twice : public Object {
 public:
  Ref<Object> ref;
  Ref<Twice> self;
  RT_CLASS(Twice)
};
class TwiceAgain : public Twice {
 public:
  RT_CLASS(TwiceAgain)
};

}  // namespace gctest

using gctest::Node;
using gctest::Peer;
using gctest::Twice;
using gctest::TwiceAgain;

RT_REGISTER(gctest::Node, "com.tamsinvoll.test.gc.Node", rt::Object)
void Node::__reflect(ClassBuilder<Node>& b) {
  b.field("next", &Node::next)
      .field("value", &Node::value)
      .field("children", &Node::children)
      .field("callback", &Node::callback)
      .field("events", &Node::events)
      .field("hits", &Node::hits)
      .method("ping", &Node::ping);
}
RT_REGISTER(gctest::Peer, "com.tamsinvoll.test.gc.Peer", rt::Object)
void Peer::__reflect(ClassBuilder<Peer>& b) { b.property("node", &Peer::node, &Peer::get_node, &Peer::set_node); }
RT_REGISTER(gctest::Twice, "com.tamsinvoll.test.gc.Twice", rt::Object)
void Twice::__reflect(ClassBuilder<Twice>& b) {
  b.field("ref", &Twice::ref).field("alsoRef", &Twice::ref).field("self", &Twice::self).alias("me", "self");
}
RT_REGISTER(gctest::TwiceAgain, "com.tamsinvoll.test.gc.TwiceAgain", gctest::Twice)
void TwiceAgain::__reflect(ClassBuilder<TwiceAgain>& b) {
  b.field("ref", static_cast<Ref<Object> TwiceAgain::*>(&Twice::ref));
}

namespace {

EnumInfo& gcEnum() {
  static EnumInfo& e = EnumInfo::define("com.tamsinvoll.test.gc.Shape", {{"Leaf", 0}, {"Box", 1}});
  return e;
}

class CycleCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gcEnum();         // its argument-less values live for good
    collectCycles();  // what earlier tests left behind
    live_ = Object::liveCount();
  }
  void TearDown() override {
    collectCycles();
    if (Object::censusEnabled()) {
      EXPECT_EQ(Object::liveCount(), live_) << "objects left alive";
    }
  }
  // Objects alive now beyond those at the start (debug builds only).
  int64_t extra() const { return Object::liveCount() - live_; }
  int64_t live_ = 0;
};

// Each case builds a cycle, drops every strong reference to it and hands
// back a weak reference into it.
struct CycleCase {
  const char* name;
  std::function<WeakRef<Object>()> build;
};

Ref<Object> asObject(const Dynamic& d) { return Ref<Object>(d.object()); }

Atom edgeName(size_t k) { return Atom(String("e" + std::to_string(k))); }

const std::vector<CycleCase>& cycleCases() {
  static const std::vector<CycleCase> cases = {
      {"array holding itself",
       [] {
         auto a = make<DynArray>();
         a->push(Dynamic(a));
         return WeakRef<Object>(a);
       }},
      {"two arrays",
       [] {
         auto a = make<DynArray>(), b = make<DynArray>();
         a->push(Dynamic(b));
         b->push(1);
         b->push(Dynamic(a));
         return WeakRef<Object>(b);
       }},
      {"typed array of references",
       [] {
         auto n = make<Node>();
         n->children = make<Array<Ref<Node>>>();
         n->children->push(n);
         return WeakRef<Object>(n);
       }},
      {"array of functions",
       [] {
         auto n = make<Node>();
         auto fns = make<Array<Ref<Function>>>();
         fns->push(Reflect::field(Dynamic(n), "ping").as<Function>());
         n->value = Dynamic(fns);
         return WeakRef<Object>(fns);
       }},
      {"record holding itself",
       [] {
         auto r = anon({{"x", 1}});
         r->set("self", Dynamic(r));
         return WeakRef<Object>(r);
       }},
      {"string map value",
       [] {
         auto m = make<DynStringMap>();
         m->set(String("me"), Dynamic(m));
         return WeakRef<Object>(m);
       }},
      {"int map through a record",
       [] {
         auto m = make<IntMap<Ref<Anon>>>();
         auto r = anon();
         r->set("map", Dynamic(m));
         m->set(7, r);
         return WeakRef<Object>(r);
       }},
      {"object map key",
       [] {
         auto m = make<DynObjectMap>();
         m->setDyn(Dynamic(m), 1);
         return WeakRef<Object>(m);
       }},
      {"enum value argument",
       [] {
         auto a = make<DynArray>();
         Ref<EnumValue> box = gcEnum().make("Box", {Dynamic(a)});
         a->push(Dynamic(box));
         return WeakRef<Object>(box);
       }},
      {"enum map key",
       [] {
         auto m = make<DynEnumMap>();
         m->set(gcEnum().make("Box", {Dynamic(m)}), 1);
         return WeakRef<Object>(m);
       }},
      {"bound method in a field",
       [] {
         auto n = make<Node>();
         n->callback = Reflect::field(Dynamic(n), "ping").as<Function>();
         return WeakRef<Object>(n);
       }},
      {"rt::bind in a record",
       [] {
         auto n = make<Node>();
         auto r = anon();
         r->set("f", Dynamic(bind(n, &Node::ping)));
         n->value = Dynamic(r);
         return WeakRef<Object>(n);
       }},
      {"listener on a dispatcher its target owns",
       [] {
         auto n = make<Node>();
         n->events = make<EventDispatcher>(n);
         n->events->addEventListener("ping", bind(n, &Node::ping));
         return WeakRef<Object>(n);
       }},
      {"capture listener",
       [] {
         auto n = make<Node>();
         n->events = make<EventDispatcher>();
         n->events->addEventListener("ping", bind(n, &Node::ping), true);
         return WeakRef<Object>(n->events);
       }},
      {"two reflected classes",
       [] {
         auto n = make<Node>();
         auto p = make<Peer>();
         p->node = n;
         n->value = Dynamic(p);
         return WeakRef<Object>(p);
       }},
      {"chain of reflected objects",
       [] {
         auto first = make<Node>();
         Ref<Node> at = first;
         for (int i = 0; i < 50; ++i) {
           at->next = make<Node>();
           at = at->next;
         }
         at->next = first;
         return WeakRef<Object>(at);
       }},
      {"array iterator held by its array",
       [] {
         auto a = make<DynArray>();
         a->push(Dynamic(a->iterator()));
         return WeakRef<Object>(a);
       }},
      {"one field bound twice",
       [] {
         auto t = make<Twice>();
         t->ref = t;
         return WeakRef<Object>(t);
       }},
  };
  return cases;
}

TEST_F(CycleCollectorTest, EveryKindOfCycleIsFreed) {
  for (const CycleCase& c : cycleCases()) {
    SCOPED_TRACE(c.name);
    WeakRef<Object> w = c.build();
    ASSERT_FALSE(w.expired()) << "the cycle keeps itself alive";
    if (Object::censusEnabled()) {
      EXPECT_GT(extra(), 0);
    }
    EXPECT_GT(collectCycles(), 0);
    EXPECT_TRUE(w.expired());
    EXPECT_EQ(w.lock(), nullptr);
    if (Object::censusEnabled()) {
      EXPECT_EQ(extra(), 0);
    }
  }
}

TEST_F(CycleCollectorTest, ManyCyclesAtOnce) {
  std::vector<WeakRef<Object>> weak;
  for (int round = 0; round < 20; ++round)
    for (const CycleCase& c : cycleCases()) weak.push_back(c.build());
  collectCycles();
  for (const auto& w : weak) EXPECT_TRUE(w.expired());
  EXPECT_EQ(CycleCollector::lastStats().aborted, false);
}

TEST_F(CycleCollectorTest, ReachableFromARefSurvivesIntact) {
  auto a = make<DynArray>();
  auto b = make<DynArray>();
  a->push(Dynamic(b));
  b->push(Dynamic(a));
  b->push(String("text"));
  WeakRef<DynArray> wb(b);
  b = nullptr;  // b is now only held by the cycle; a by this Ref too
  collectCycles();
  ASSERT_FALSE(wb.expired());
  Ref<DynArray> b2 = wb.lock();
  EXPECT_EQ(b2->length(), 2);
  EXPECT_EQ(b2->get(0).object(), a.get());
  EXPECT_EQ(b2->get(1).toString().std(), "text");
  EXPECT_EQ(a->get(0).object(), b2.get());
  b2 = nullptr;
  a = nullptr;
  EXPECT_EQ(collectCycles(), 2);
  EXPECT_TRUE(wb.expired());
}

TEST_F(CycleCollectorTest, AMemberNobodyTracesKeepsItsCycleAlive) {
  auto holder = make<Node>();
  auto n = make<Node>();
  n->next = n;
  n->value = String("kept");
  holder->hidden = n;  // not in the binding table
  WeakRef<Node> w(n);
  n = nullptr;
  auto garbage = make<Node>();  // a cycle next to it still goes
  garbage->next = garbage;
  garbage->value = Dynamic(holder);  // and references the holder
  WeakRef<Node> wg(garbage);
  garbage = nullptr;
  collectCycles();
  EXPECT_TRUE(wg.expired());
  ASSERT_FALSE(w.expired());
  EXPECT_EQ(w.lock()->next.get(), w.lock().get());
  EXPECT_EQ(w.lock()->value.toString().std(), "kept");
  EXPECT_EQ(holder->hidden.get(), w.lock().get());
  holder->hidden->next = nullptr;  // the owner breaks it
}

// Cycles held only through untraced members of garbage (as a dead window's
// list holds its rows): each layer shows as garbage only once the layer
// holding it has died, and one collection on request frees them all.
TEST_F(CycleCollectorTest, CyclesHiddenInsideGarbageGoInTheSameCollection) {
  std::vector<WeakRef<Node>> layers;
  {
    Ref<Node> outer;
    for (int i = 0; i < 4; ++i) {
      auto n = make<Node>();
      n->next = n;
      n->hidden = outer;  // not in the table: held where the collector cannot see
      layers.emplace_back(n);
      outer = n;
    }
  }
  const int64_t freed = collectCycles();
  for (size_t i = 0; i < layers.size(); ++i) EXPECT_TRUE(layers[i].expired()) << "layer " << i;
  EXPECT_EQ(freed, 4);
  // The frame loop's pass frees one layer a time.
  {
    Ref<Node> outer;
    layers.clear();
    for (int i = 0; i < 2; ++i) {
      auto n = make<Node>();
      n->next = n;
      n->hidden = outer;
      layers.emplace_back(n);
      outer = n;
    }
  }
  const int64_t saved = CycleCollector::threshold();
  CycleCollector::setThreshold(1);
  EXPECT_TRUE(CycleCollector::maybeCollect());
  EXPECT_TRUE(layers[1].expired());
  EXPECT_FALSE(layers[0].expired());
  EXPECT_TRUE(CycleCollector::maybeCollect());
  EXPECT_TRUE(layers[0].expired());
  CycleCollector::setThreshold(saved);
}

TEST_F(CycleCollectorTest, ANativeClosureCannotShowItsCaptures) {
  WeakRef<Anon> w;
  {
    Ref<Anon> scope = anon();
    scope->set("f", Dynamic(nativeFunction([scope](Args) { return Dynamic(); })));
    w = scope;
  }
  collectCycles();
  ASSERT_FALSE(w.expired()) << "an untraced reference keeps its target alive";
  w.lock()->remove("f");
  EXPECT_TRUE(w.expired());
}

TEST_F(CycleCollectorTest, LiveObjectsAGarbageCycleReferencesKeepTheirContents) {
  auto kept = anon({{"n", 42}});
  auto list = make<DynArray>();
  list->push(Dynamic(kept));
  list->push(Dynamic(list));
  list = nullptr;
  collectCycles();
  EXPECT_EQ(kept->get("n").toInt(), 42);
  EXPECT_EQ(kept->refCount(), 1);
}

// Bound twice (two names, an alias, a subclass binding it again), one field
// is still one reference: a live object it points to must not be judged
// unreachable.
TEST_F(CycleCollectorTest, AFieldBoundTwiceCountsOnce) {
  for (bool subclass : {false, true}) {
    SCOPED_TRACE(subclass ? "subclass" : "class");
    auto outside = anon({{"child", Dynamic(anon())}});
    Ref<Twice> t = subclass ? Ref<Twice>(make<TwiceAgain>()) : make<Twice>();
    t->ref = outside;  // one reference from the cycle, one from here
    t->self = t;
    WeakRef<Twice> w(t);
    t = nullptr;
    EXPECT_EQ(collectCycles(), 1);
    EXPECT_TRUE(w.expired());
    EXPECT_TRUE(outside->get("child").isObject()) << "a live record was taken for garbage";
    EXPECT_EQ(outside->refCount(), 1);
  }
}

namespace {
// Takes and drops a reference to itself while it is being built (which notes
// it as a candidate), then fails.
class FailsHalfBuilt : public DynArray {
 public:
  FailsHalfBuilt() {
    { Ref<FailsHalfBuilt> self(this); }
    throw std::runtime_error("half built");
  }
};
}  // namespace

TEST_F(CycleCollectorTest, AnObjectWhoseConstructorThrowsLeavesTheBuffer) {
  collectCycles();
  const int64_t before = CycleCollector::candidates();
  EXPECT_THROW(make<FailsHalfBuilt>(), std::runtime_error);
  EXPECT_EQ(CycleCollector::candidates(), before);
  collectCycles();  // walks no freed entry (the sanitizer build would stop here)
}

TEST_F(CycleCollectorTest, CandidatesLeaveTheBufferWhenTheyDie) {
  collectCycles();
  const int64_t before = CycleCollector::candidates();
  auto a = make<DynArray>();
  {
    Ref<DynArray> copy = a;  // dropping it leaves a count above zero
  }
  EXPECT_EQ(CycleCollector::candidates(), before + 1);
  {
    Ref<DynArray> copy = a;
  }
  EXPECT_EQ(CycleCollector::candidates(), before + 1) << "noted once";
  a = nullptr;
  EXPECT_EQ(CycleCollector::candidates(), before);

  // Kinds that hold no references are never candidates.
  auto numbers = makeArray<int32_t>({1, 2});
  auto keep = numbers;
  keep = nullptr;
  collectCycles();
  keep = numbers;
  keep = nullptr;
  EXPECT_EQ(CycleCollector::candidates(), 0);
}

TEST_F(CycleCollectorTest, LiveCandidatesAreLetGoAfterACollection) {
  auto a = make<DynArray>();
  a->push(1);
  { Ref<DynArray> copy = a; }
  EXPECT_GE(CycleCollector::candidates(), 1);
  EXPECT_EQ(collectCycles(), 0);
  EXPECT_EQ(CycleCollector::candidates(), 0);
  EXPECT_EQ(a->refCount(), 1);
  EXPECT_EQ(a->get(0).toInt(), 1);
}

TEST_F(CycleCollectorTest, NoCollectionDuringADispatch) {
  auto d = make<EventDispatcher>();
  int64_t inside = -1;
  WeakRef<DynArray> w;
  {
    auto a = make<DynArray>();
    a->push(Dynamic(a));
    w = a;
  }
  d->addEventListener("go", fn([&](Ref<Event>) {
    inside = collectCycles();
    EXPECT_TRUE(CycleCollector::busy());
  }));
  d->dispatchEvent(make<Event>("go"));
  EXPECT_EQ(inside, 0);
  EXPECT_FALSE(w.expired());
  EXPECT_FALSE(CycleCollector::busy());
  EXPECT_TRUE(CycleCollector::maybeCollect()) << "the refused collection runs at the next safe point";
  EXPECT_TRUE(w.expired());
}

TEST_F(CycleCollectorTest, BusyScopesNest) {
  WeakRef<DynArray> w;
  {
    auto a = make<DynArray>();
    a->push(Dynamic(a));
    w = a;
  }
  {
    CycleCollector::Busy outer;
    {
      CycleCollector::Busy inner;
    }
    EXPECT_TRUE(CycleCollector::busy());
    EXPECT_EQ(collectCycles(), 0);
    EXPECT_FALSE(CycleCollector::maybeCollect());
  }
  EXPECT_FALSE(w.expired());
  EXPECT_EQ(collectCycles(), 1);
}

TEST_F(CycleCollectorTest, ThresholdStartsAutomaticCollections) {
  const int64_t saved = CycleCollector::threshold();
  CycleCollector::setThreshold(5);
  std::vector<WeakRef<DynArray>> weak;
  for (int i = 0; i < 4; ++i) {
    auto a = make<DynArray>();
    a->push(Dynamic(a));
    weak.emplace_back(a);
  }
  EXPECT_FALSE(CycleCollector::maybeCollect());
  {
    auto a = make<DynArray>();
    a->push(Dynamic(a));
    weak.emplace_back(a);
  }
  EXPECT_TRUE(CycleCollector::maybeCollect());
  for (const auto& w : weak) EXPECT_TRUE(w.expired());
  EXPECT_EQ(CycleCollector::lastStats().freed, 5);
  CycleCollector::setThreshold(saved);
}

TEST_F(CycleCollectorTest, OffTheMainThreadNothingIsCollected) {
  collectCycles();  // makes this thread the main thread if nothing did yet
  WeakRef<DynArray> w;
  {
    auto a = make<DynArray>();
    a->push(Dynamic(a));
    w = a;
  }
  int64_t fromWorker = -1;
  std::thread([&] { fromWorker = collectCycles(); }).join();
  EXPECT_EQ(fromWorker, 0);
  EXPECT_FALSE(w.expired());
  EXPECT_TRUE(CycleCollector::maybeCollect());
  EXPECT_TRUE(w.expired());
}

// A worker's hold is a reference the collector cannot explain: the object
// and all it reaches stay.
TEST_F(CycleCollectorTest, AWorkersHoldKeepsTheCycle) {
  std::atomic<int> stage{0};
  WeakRef<DynArray> w;
  std::thread worker;
  {
    auto a = make<DynArray>();
    auto b = make<DynArray>();
    a->push(Dynamic(b));
    b->push(Dynamic(a));
    w = b;
    worker = std::thread([held = a, &stage]() mutable {
      stage = 1;
      while (stage.load() == 1) {
        Ref<DynArray> copy = held;  // counts change while the main thread collects
        std::this_thread::yield();
      }
      held = nullptr;  // released on this thread
      stage = 3;
    });
  }
  while (stage.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 50; ++i) {
    collectCycles();
    ASSERT_FALSE(w.expired());
    Ref<DynArray> b = w.lock();
    ASSERT_EQ(b->length(), 1);
    ASSERT_EQ(asObject(b->get(0))->__kind(), ObjKind::Array);
  }
  stage = 2;
  while (stage.load() != 3) std::this_thread::yield();
  worker.join();
  for (int i = 0; i < 3 && !w.expired(); ++i) collectCycles();
  EXPECT_TRUE(w.expired());
}

// Workers lock weak references to cycles while the main thread collects
// them: a lock either fails or gives the object whole, never one the
// collector has begun to break.
TEST_F(CycleCollectorTest, WeakLocksOnOtherThreadsRaceSafely) {
  constexpr int kCycles = 400;
  std::vector<WeakRef<DynArray>> weak;
  for (int i = 0; i < kCycles; ++i) {
    auto a = make<DynArray>();
    auto b = make<DynArray>();
    a->push(Dynamic(b));
    b->push(Dynamic(a));
    weak.emplace_back(a);
  }
  std::atomic<bool> stop{false};
  std::atomic<int> broken{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 2; ++t)
    workers.emplace_back([&, t] {
      std::mt19937 rng(static_cast<unsigned>(t + 1));
      while (!stop.load()) {
        const auto& w = weak[rng() % kCycles];
        if (Ref<DynArray> a = w.lock()) {
          // Whole now, and still whole a moment later (a collection may run meanwhile).
          for (int check = 0; check < 2; ++check) {
            Ref<Object> b = asObject(a->get(0));
            if (!b || b->__kind() != ObjKind::Array || static_cast<DynArray*>(b.get())->get(0).object() != a.get())
              ++broken;
            for (int spin = 0; spin < 2000; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
          }
        }
      }
    });
  int rounds = 0;
  auto allGone = [&] {
    for (const auto& w : weak)
      if (!w.expired()) return false;
    return true;
  };
  while (!allGone() && rounds < 500) {
    collectCycles();
    ++rounds;
  }
  stop = true;
  for (auto& th : workers) th.join();
  for (int i = 0; i < 3 && !allGone(); ++i) collectCycles();
  EXPECT_EQ(broken.load(), 0);
  EXPECT_TRUE(allGone());
}

// Random graphs of records, arrays and maps with cycles, a random subset
// held from outside: exactly the part nothing outside reaches is freed, and
// the rest keeps every reference it had.
TEST_F(CycleCollectorTest, RandomGraphsLoseExactlyTheirUnreachablePart) {
  static const Atom kId("id");
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const int n = 40 + static_cast<int>(rng() % 160);
    std::vector<Ref<Object>> nodes;
    std::vector<std::vector<int>> edges(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      switch (rng() % 3) {
        case 0:
          nodes.push_back(anon({{kId, i}}));
          break;
        case 1: {
          auto a = make<DynArray>();
          a->push(i);
          nodes.push_back(a);
          break;
        }
        default: {
          auto m = make<DynIntMap>();
          m->set(-1, i);
          nodes.push_back(m);
        }
      }
    }
    for (int i = 0; i < n; ++i) {
      const int out = static_cast<int>(rng() % 4);
      for (int k = 0; k < out; ++k) {
        const int j = static_cast<int>(rng() % static_cast<unsigned>(n));
        edges[static_cast<size_t>(i)].push_back(j);
        Object* o = nodes[static_cast<size_t>(i)].get();
        const Dynamic target(nodes[static_cast<size_t>(j)]);
        if (auto* r = dynamic_cast<Anon*>(o))
          r->set(edgeName(k), target);
        else if (auto* a = dynamic_cast<DynArray*>(o))
          a->push(target);
        else
          static_cast<DynIntMap*>(o)->set(k, target);
      }
    }
    std::vector<Ref<Object>> roots;
    std::vector<bool> reach(static_cast<size_t>(n), false);
    std::vector<int> todo;
    for (int i = 0; i < n; ++i)
      if (rng() % 8 == 0) {
        roots.push_back(nodes[static_cast<size_t>(i)]);
        todo.push_back(i);
      }
    while (!todo.empty()) {
      const int i = todo.back();
      todo.pop_back();
      if (reach[static_cast<size_t>(i)]) continue;
      reach[static_cast<size_t>(i)] = true;
      for (int j : edges[static_cast<size_t>(i)]) todo.push_back(j);
    }
    std::vector<WeakRef<Object>> weak(nodes.begin(), nodes.end());
    nodes.clear();
    collectCycles();

    int reachable = 0;
    for (int i = 0; i < n; ++i) {
      const auto& w = weak[static_cast<size_t>(i)];
      ASSERT_EQ(!w.expired(), reach[static_cast<size_t>(i)]) << "node " << i;
      if (!reach[static_cast<size_t>(i)]) continue;
      ++reachable;
      // Its references are all still there, in order.
      Ref<Object> o = w.lock();
      std::vector<Object*> expected;
      for (int j : edges[static_cast<size_t>(i)]) expected.push_back(weak[static_cast<size_t>(j)].lock().get());
      std::vector<Object*> actual;
      if (auto* r = dynamic_cast<Anon*>(o.get())) {
        EXPECT_EQ(r->get(kId).toInt(), i);
        for (size_t k = 0; k < expected.size(); ++k) actual.push_back(r->get(edgeName(k)).object());
      } else if (auto* a = dynamic_cast<DynArray*>(o.get())) {
        EXPECT_EQ(a->get(0).toInt(), i);
        for (int32_t k = 1; k < a->length(); ++k) actual.push_back(a->get(k).object());
      } else {
        auto* m = static_cast<DynIntMap*>(o.get());
        EXPECT_EQ(m->get(-1).toInt(), i);
        for (size_t k = 0; k < expected.size(); ++k) actual.push_back(m->get(static_cast<int32_t>(k)).object());
      }
      EXPECT_EQ(actual, expected) << "node " << i;
    }
    if (Object::censusEnabled()) {
      EXPECT_EQ(extra(), reachable);
    }
    roots.clear();
    collectCycles();
    for (const auto& w : weak) EXPECT_TRUE(w.expired());
  }
}

}  // namespace
