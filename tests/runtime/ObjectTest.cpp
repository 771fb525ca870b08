// Lifetime rules of the runtime: adopt-on-create, weak references, long
// chains, cycles, and the catchable texts of null and cast failures.
#include <gtest/gtest.h>

#include <thread>

#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"

using namespace rt;

namespace {

class ObjectNode : public Object {
 public:
  Ref<ObjectNode> next;
  int value = 0;
};

// Publishes itself from its constructor, as objects that register with a
// service while they are built do.
class Publisher : public Object {
 public:
  static Ref<Publisher> last;
  Publisher() { last = Ref<Publisher>(this); }
};
Ref<Publisher> Publisher::last;

class Other : public Object {};

class LiveCount : public ::testing::Test {
 protected:
  void SetUp() override { start_ = Object::liveCount(); }
  void TearDown() override { EXPECT_EQ(Object::liveCount(), start_) << "objects leaked or freed twice"; }
  int64_t start_ = 0;
};

TEST_F(LiveCount, MakeAdoptsTheBirthReference) {
  Ref<ObjectNode> n = make<ObjectNode>();
  EXPECT_EQ(n->refCount(), 1);
  Ref<ObjectNode> copy = n;
  EXPECT_EQ(n->refCount(), 2);
}

TEST_F(LiveCount, ConstructorMayHandOutItself) {
  {
    Ref<Publisher> p = make<Publisher>();
    EXPECT_EQ(p->refCount(), 2);
    EXPECT_EQ(Publisher::last, p);
  }
  EXPECT_EQ(Publisher::last->refCount(), 1);
  Publisher::last = nullptr;
}

TEST_F(LiveCount, WeakRefLocksWhileAliveAndNullAfter) {
  WeakRef<ObjectNode> w;
  {
    Ref<ObjectNode> n = make<ObjectNode>();
    w = n;
    EXPECT_FALSE(w.expired());
    Ref<ObjectNode> locked = w.lock();
    EXPECT_EQ(locked, n);
    EXPECT_EQ(n->refCount(), 2);
  }
  EXPECT_TRUE(w.expired());
  EXPECT_TRUE(w.lock().isNull());
}

TEST_F(LiveCount, WeakRefRacingTheLastRelease) {
  // Threads lock a weak reference while the owner lets go; every lock either
  // gets a live object or null, never a freed one.
  for (int round = 0; round < 200; ++round) {
    auto n = make<ObjectNode>();
    n->value = 7;
    WeakRef<ObjectNode> w(n);
    std::thread t([w] {
      for (int i = 0; i < 50; ++i) {
        Ref<ObjectNode> r = w.lock();
        if (r) {
          EXPECT_EQ(r->value, 7);
        }
      }
    });
    n = nullptr;
    t.join();
  }
}

TEST_F(LiveCount, ReleasingALongChainDoesNotRecurse) {
  Ref<ObjectNode> head = make<ObjectNode>();
  ObjectNode* tail = head.get();
  for (int i = 0; i < 100000; ++i) {
    tail->next = make<ObjectNode>();
    tail = tail->next.get();
  }
  head = nullptr;  // would overflow the stack if each link released the next recursively
}

TEST(ObjectErrors, NullAccessAndBadCastThrowCatchableTexts) {
  Ref<ObjectNode> none;
  try {
    none->value = 1;
    FAIL();
  } catch (const Throw& t) {
    EXPECT_EQ(t.value().toString(), "Null Object Reference");
  }
  Ref<Object> o = make<Other>();
  try {
    cast<ObjectNode>(o);
    FAIL();
  } catch (const Throw& t) {
    EXPECT_EQ(t.value().toString(), "Invalid Cast");
  }
  EXPECT_TRUE(as<ObjectNode>(o).isNull());
  EXPECT_TRUE(cast<ObjectNode>(Ref<Object>()).isNull());
  try {
    callFunction(Dynamic(), Args());
    FAIL();
  } catch (const Throw& t) {
    EXPECT_EQ(t.value().toString(), "Null Function Pointer");
  }
}

TEST(ObjectErrors, ThrownValuesKeepTheirKindAndStack) {
  try {
    throwValue(Dynamic(42));
  } catch (const Throw& t) {
    EXPECT_TRUE(t.value().isInt());
    EXPECT_FALSE(t.stack().empty());
  }
  try {
    throw std::runtime_error("disk full");
  } catch (...) {
    EXPECT_EQ(currentExceptionValue().toString(), "disk full");
  }
  try {
    throwValue(Dynamic());
  } catch (...) {
    EXPECT_TRUE(currentExceptionValue().isNull());
  }
}

// A closure that captures a record holding the closure itself is a cycle:
// reference counting cannot free it. Owners break such cycles in destroy()
// (here: clearing the field); this test pins that behaviour.
TEST(ObjectCycles, SelfCapturingClosureLeaksUntilBroken) {
  if (!Object::censusEnabled()) GTEST_SKIP() << "optimised builds keep no census";
  int64_t start = Object::liveCount();
  WeakRef<Anon> leaked;
  {
    Ref<Anon> scope = anon();
    Ref<Function> f = nativeFunction([scope](Args) { return scope->get("self"); });
    scope->set("self", Dynamic(f));
    leaked = scope;
  }
  EXPECT_EQ(Object::liveCount(), start + 2) << "the cycle keeps both alive";
  EXPECT_FALSE(leaked.expired());

  // What an owner's destroy does: clear the field that closes the cycle.
  leaked.lock()->remove("self");
  EXPECT_TRUE(leaked.expired());
  EXPECT_EQ(Object::liveCount(), start) << "the broken cycle is freed";
}

// --- counts shared between threads -------------------------------------------

// Counts its deaths and remembers the thread of the last one.
class Tracked : public Object {
 public:
  static std::atomic<int> deaths;
  static std::atomic<std::thread::id> diedOn;
  int value = 0;
  ~Tracked() override {
    diedOn.store(std::this_thread::get_id());
    deaths.fetch_add(1);
  }
};
std::atomic<int> Tracked::deaths{0};
std::atomic<std::thread::id> Tracked::diedOn{};

class CountsAcrossThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    Object::settleSharedCounts();
    Tracked::deaths = 0;
    start_ = Object::liveCount();
  }
  void TearDown() override { EXPECT_EQ(Object::liveCount(), start_) << "objects leaked or freed twice"; }
  int64_t start_ = 0;
};

// Objects made on either thread are copied, locked through weak references
// and dropped on both threads at once; each dies exactly once, wherever its
// last reference goes, and the counts stay exact throughout.
TEST_F(CountsAcrossThreads, ObjectsCountedFromBothSidesAndReleasedOnEither) {
  constexpr int kEach = 64;
  constexpr int kRounds = 200;
  std::vector<Ref<Tracked>> mine;  // made here
  for (int i = 0; i < kEach; ++i) {
    mine.push_back(make<Tracked>());
    mine.back()->value = i;
  }
  std::vector<Ref<Tracked>> theirs;  // made on the worker
  std::vector<WeakRef<Tracked>> weak;
  std::atomic<int> stage{0};
  std::thread worker([&, held = mine]() mutable {
    for (int i = 0; i < kEach; ++i) {
      theirs.push_back(make<Tracked>());
      theirs.back()->value = kEach + i;
    }
    std::vector<WeakRef<Tracked>> ownWeak(held.begin(), held.end());
    std::vector<Ref<Tracked>> both(held.begin(), held.end());
    both.insert(both.end(), theirs.begin(), theirs.end());
    stage = 1;  // theirs is published
    while (stage.load() < 2) std::this_thread::yield();
    for (int r = 0; r < kRounds; ++r)
      for (size_t i = 0; i < both.size(); ++i) {
        Ref<Tracked> copy = both[i];
        EXPECT_EQ(copy->value, static_cast<int>(i));
        if (Ref<Tracked> locked = ownWeak[i % kEach].lock()) { EXPECT_EQ(locked->value, static_cast<int>(i % kEach)); }
      }
    // Half of the main thread's objects and half of its own lose their last
    // reference here (the main thread drops its hold on those first).
    while (stage.load() != 3) std::this_thread::yield();
    for (int i = 0; i < kEach; i += 2) held[i] = nullptr;
    both.clear();
  });
  while (stage.load() != 1) std::this_thread::yield();
  std::vector<Ref<Tracked>> both(mine.begin(), mine.end());
  both.insert(both.end(), theirs.begin(), theirs.end());
  for (const Ref<Tracked>& t : both) weak.emplace_back(t);
  stage = 2;
  for (int r = 0; r < kRounds; ++r)
    for (size_t i = 0; i < both.size(); ++i) {
      Ref<Tracked> copy = both[i];
      EXPECT_EQ(copy->value, static_cast<int>(i));
      if (Ref<Tracked> locked = weak[i].lock()) { EXPECT_EQ(locked->value, static_cast<int>(i)); }
    }
  both.clear();
  for (int i = 0; i < kEach; i += 2) mine[i] = nullptr;
  for (int i = 0; i < kEach; i += 2) theirs[i] = nullptr;  // the worker drops the last holds of these
  stage = 3;
  worker.join();
  // The rest die here: the main thread's odd objects (the worker's copies
  // went with it) and the worker's odd ones.
  for (int i = 1; i < kEach; i += 2) EXPECT_EQ(mine[i]->refCount(), 1) << i;
  mine.clear();
  theirs.clear();
  Object::settleSharedCounts();
  EXPECT_EQ(Tracked::deaths.load(), 2 * kEach);
  for (const WeakRef<Tracked>& w : weak) EXPECT_TRUE(w.expired());
}

// An object the main thread made dies on the main thread when another
// thread drops its last reference: at the next settle (each drain of the
// main thread's queue). Until then it reads as dead to weak references.
TEST_F(CountsAcrossThreads, LastReferenceDroppedElsewhereFreesOnTheOwnerAtItsSettle) {
  Ref<Tracked> t = make<Tracked>();
  WeakRef<Tracked> w(t);
  std::thread([held = std::move(t)]() mutable {
    Ref<Tracked> copy = held;
    held = nullptr;
  }).join();
  EXPECT_TRUE(w.expired());
  EXPECT_TRUE(w.lock().isNull());
  EXPECT_EQ(Tracked::deaths.load(), 0);
  EXPECT_EQ(Object::settleSharedCounts(), 1);
  EXPECT_EQ(Tracked::deaths.load(), 1);
  EXPECT_EQ(Tracked::diedOn.load(), std::this_thread::get_id());
  EXPECT_EQ(Object::settleSharedCounts(), 0);
}

// References taken on another thread and dropped on this one (and the
// reverse) keep the count exact; once this thread's own count is spent the
// object dies on whichever thread drops the last reference.
TEST_F(CountsAcrossThreads, ReferencesTakenOnOneThreadAndDroppedOnTheOther) {
  Ref<Tracked> t = make<Tracked>();
  std::vector<Ref<Tracked>> fromWorker;
  std::thread([&] {
    for (int i = 0; i < 3; ++i) fromWorker.push_back(t);
  }).join();
  EXPECT_EQ(t->refCount(), 4);
  fromWorker.pop_back();  // counted on the worker, dropped here
  EXPECT_EQ(t->refCount(), 3);
  Tracked* raw = t.get();
  t = nullptr;  // this thread's own count is spent: two references left
  EXPECT_EQ(Tracked::deaths.load(), 0);
  EXPECT_EQ(raw->refCount(), 2);
  Ref<Tracked> again = fromWorker.back();  // a new reference taken here
  EXPECT_EQ(raw->refCount(), 3);
  again = nullptr;
  fromWorker.pop_back();
  std::thread([last = std::move(fromWorker.back())]() mutable { last = nullptr; }).join();
  fromWorker.clear();
  EXPECT_EQ(Tracked::deaths.load(), 1);
  EXPECT_NE(Tracked::diedOn.load(), std::this_thread::get_id()) << "died with the last reference, on the worker";
}

}  // namespace
