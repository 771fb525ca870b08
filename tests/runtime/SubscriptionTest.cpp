// Subscriptions: a registration that removes itself when its holder goes or
// is cleared, never keeps the dispatcher or the listener alive, and moves.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/Throw.hpp"

using namespace rt;

namespace {

class Listener : public Object {
 public:
  int hits = 0;
  void on(Ref<Event>) { ++hits; }
};

class SubscriptionTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = Object::liveCount(); }
  void TearDown() override { EXPECT_EQ(Object::liveCount(), live_) << "objects leaked"; }
  int64_t live_ = 0;
};

TEST_F(SubscriptionTest, RemovesItsListenerWhenDestroyedOrCleared) {
  auto d = make<EventDispatcher>();
  auto l = make<Listener>();
  {
    Subscription s(d, "x", self(l.get(), &Listener::on), false, 3);
    EXPECT_TRUE(s.active());
    EXPECT_EQ(s.type(), Atom("x"));
    d->dispatchEvent(make<Event>("x"));
    EXPECT_EQ(l->hits, 1);
  }
  EXPECT_EQ(d->listenerCount("x"), 0);

  Subscription s(d, "x", bind(l, &Listener::on), true);
  EXPECT_EQ(d->listenerCount("x"), 1);
  s.clear();
  EXPECT_FALSE(s.active());
  EXPECT_EQ(d->listenerCount("x"), 0);
  s.clear();  // twice is harmless
}

TEST_F(SubscriptionTest, MovesAndReassignmentRemovesTheOldOne) {
  auto d = make<EventDispatcher>();
  auto l = make<Listener>();
  std::vector<Subscription> subs;
  subs.emplace_back(d, "a", self(l.get(), &Listener::on));
  subs.emplace_back(d, "b", self(l.get(), &Listener::on));
  Subscription moved = std::move(subs[0]);
  EXPECT_FALSE(subs[0].active());
  subs.clear();  // only "b" was still held there
  EXPECT_EQ(d->listenerCount("a"), 1);
  EXPECT_EQ(d->listenerCount("b"), 0);
  moved = Subscription(d, "c", self(l.get(), &Listener::on));
  EXPECT_EQ(d->listenerCount("a"), 0);
  EXPECT_EQ(d->listenerCount("c"), 1);
}

TEST_F(SubscriptionTest, HoldsNothingAndOutlivesItsDispatcher) {
  WeakRef<Listener> weak;
  Subscription s;
  {
    auto d = make<EventDispatcher>();
    auto l = make<Listener>();
    weak = l;
    // The listener holds its object; the dispatcher holds the listener; the
    // subscription holds neither, so dropping the dispatcher frees all.
    s = Subscription(d, "x", bind(l, &Listener::on));
  }
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(s.active());
  s.clear();
  // A listener equal to one already there is not added, and clearing leaves
  // the first registration in place.
  auto d = make<EventDispatcher>();
  auto l = make<Listener>();
  d->addEventListener("x", self(l.get(), &Listener::on));
  { Subscription dup(d, "x", self(l.get(), &Listener::on)); }
  EXPECT_EQ(d->listenerCount("x"), 1);
  EXPECT_EQ(Subscription(nullptr, "x", self(l.get(), &Listener::on)).active(), false);
  EXPECT_THROW(Subscription(d, "x", nullptr), Throw);
}

}  // namespace
