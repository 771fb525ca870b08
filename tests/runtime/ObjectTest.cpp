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

class Node : public Object {
 public:
  Ref<Node> next;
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

}  // namespace

TEST_F(LiveCount, MakeAdoptsTheBirthReference) {
  Ref<Node> n = make<Node>();
  EXPECT_EQ(n->refCount(), 1);
  Ref<Node> copy = n;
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
  WeakRef<Node> w;
  {
    Ref<Node> n = make<Node>();
    w = n;
    EXPECT_FALSE(w.expired());
    Ref<Node> locked = w.lock();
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
    auto n = make<Node>();
    n->value = 7;
    WeakRef<Node> w(n);
    std::thread t([w] {
      for (int i = 0; i < 50; ++i) {
        Ref<Node> r = w.lock();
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
  Ref<Node> head = make<Node>();
  Node* tail = head.get();
  for (int i = 0; i < 100000; ++i) {
    tail->next = make<Node>();
    tail = tail->next.get();
  }
  head = nullptr;  // would overflow the stack if each link released the next recursively
}

TEST(ObjectErrors, NullAccessAndBadCastThrowCatchableTexts) {
  Ref<Node> none;
  try {
    none->value = 1;
    FAIL();
  } catch (const Throw& t) {
    EXPECT_EQ(t.value().toString(), "Null Object Reference");
  }
  Ref<Object> o = make<Other>();
  try {
    cast<Node>(o);
    FAIL();
  } catch (const Throw& t) {
    EXPECT_EQ(t.value().toString(), "Invalid Cast");
  }
  EXPECT_TRUE(as<Node>(o).isNull());
  EXPECT_TRUE(cast<Node>(Ref<Object>()).isNull());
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
