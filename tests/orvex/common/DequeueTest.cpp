// Dequeue: capacity and growth, wrap-around order, null elements, removal,
// the live iterator, and the typed DequeueOf that behaves the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/common/Dequeue.hpp"
#include "orvex/common/DequeueIterator.hpp"
#include "orvex/common/DequeueOf.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using namespace rt;
using namespace orvex::common;

namespace {

int32_t capacity(const Ref<Dequeue>& q) { return q->array->length(); }

// The elements front to back, as "a,b,c".
std::string contents(const Ref<Dequeue>& q) {
  std::string s;
  for (int32_t p = 0; p < q->length(); ++p) {
    if (p) s += ",";
    s += q->at(p).toString().std();
  }
  return s;
}

Ref<Dequeue> queueOf(std::initializer_list<Dynamic> values) {
  auto q = make<Dequeue>();
  for (const Dynamic& v : values) q->push(v);
  return q;
}

}  // namespace

TEST(DequeueTest, NewQueue) {
  auto q = make<Dequeue>();
  EXPECT_EQ(capacity(q), 8);
  EXPECT_EQ(q->length(), 0);
  EXPECT_TRUE(q->isEmpty());
  EXPECT_TRUE(q->shift().isNull());
  EXPECT_TRUE(q->pop().isNull());
  EXPECT_EQ(q->head, 0);
  EXPECT_EQ(q->tail, 0);
}

TEST(DequeueTest, EighthPushDoublesAtOnce) {
  auto q = make<Dequeue>();
  for (int32_t i = 0; i < 7; ++i) q->push(i);
  EXPECT_EQ(capacity(q), 8);
  EXPECT_EQ(q->length(), 7);
  q->push(7);
  EXPECT_EQ(capacity(q), 16);
  EXPECT_EQ(q->head, 0);
  EXPECT_EQ(q->tail, 8);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(q->array->get(i), i < 8 ? Dynamic(i) : Dynamic()) << i;
  for (int32_t i = 0; i < 8; ++i) q->push(8 + i);  // 16 elements: the next doubling
  EXPECT_EQ(capacity(q), 32);
  EXPECT_EQ(q->length(), 16);
}

TEST(DequeueTest, WrapAroundKeepsOrderAcrossADoubling) {
  // Rows: elements pushed and shifted first (moving head), then pushes that
  // wrap the indices and fill the ring while head is not 0.
  struct Case {
    int32_t warmup;
    int32_t pushes;
  };
  for (const Case& c : {Case{5, 8}, Case{3, 7}, Case{7, 20}, Case{0, 40}}) {
    auto q = make<Dequeue>();
    for (int32_t i = 0; i < c.warmup; ++i) {
      q->push(-1);
      q->shift();
    }
    EXPECT_EQ(q->head, c.warmup % 8);
    for (int32_t i = 0; i < c.pushes; ++i) q->push(i);
    ASSERT_EQ(q->length(), c.pushes);
    for (int32_t i = 0; i < c.pushes; ++i) EXPECT_EQ(q->shift(), Dynamic(i)) << c.warmup << "/" << c.pushes;
    EXPECT_TRUE(q->isEmpty());
  }
  // Alternating push/shift across many laps of the ring stays first-in, first-out.
  auto q = make<Dequeue>();
  int32_t next = 0, expect = 0;
  for (int32_t round = 0; round < 100; ++round) {
    q->push(next++);
    q->push(next++);
    EXPECT_EQ(q->shift(), Dynamic(expect++));
  }
  EXPECT_EQ(q->length(), 100);
  EXPECT_EQ(q->pop(), Dynamic(199));
}

TEST(DequeueTest, NullElements) {
  auto q = queueOf({1, Dynamic(), 2});
  EXPECT_EQ(q->length(), 3);
  q->shift();
  EXPECT_TRUE(q->shift().isNull());
  EXPECT_FALSE(q->isEmpty());
  EXPECT_EQ(q->length(), 1);
  EXPECT_EQ(q->shift(), Dynamic(2));
  EXPECT_TRUE(q->isEmpty());
}

TEST(DequeueTest, RemoveTakesTheFirstEqualElement) {
  struct Case {
    std::initializer_list<Dynamic> values;
    Dynamic remove;
    const char* expect;
  };
  const Case cases[] = {
      {{"a", "b", "c", "b", "d"}, "b", "a,c,b,d"},
      {{"a", "b", "c"}, "x", "a,b,c"},
      {{"a", "b", "c"}, "c", "a,b"},
      {{"a"}, "a", ""},
      {{1, 2, 3}, 2.0, "1,3"},                  // numbers by value
      {{"a", Dynamic(), "b"}, Dynamic(), "a,b"},  // null only null
      {{0, "", false}, Dynamic(), "0,,false"},
  };
  for (const Case& c : cases) {
    auto q = queueOf(c.values);
    q->remove(c.remove);
    EXPECT_EQ(contents(q), c.expect) << c.remove.toString().std();
    EXPECT_EQ(q->array->get(q->tail), Dynamic());  // the freed slot is cleared
  }
  // Across the wrap of the ring.
  auto q = make<Dequeue>();
  for (int32_t i = 0; i < 6; ++i) {
    q->push(-1);
    q->shift();
  }
  for (int32_t i = 0; i < 5; ++i) q->push(i);
  q->remove(1);
  EXPECT_EQ(contents(q), "0,2,3,4");
}

TEST(DequeueTest, IteratorIsLive) {
  auto q = queueOf({"a", "b", "c"});
  auto it = q->iterator();
  std::string seen;
  while (it->hasNext()) seen += it->next().toString().std();
  EXPECT_EQ(seen, "abc");
  EXPECT_FALSE(it->hasNext());

  // Added elements are seen; a shift moves what the walk sees next.
  auto live = q->iterator();
  EXPECT_EQ(live->next(), Dynamic("a"));
  q->push("d");
  q->shift();  // drops a: position 1 is now c
  seen.clear();
  while (live->hasNext()) seen += live->next().toString().std();
  EXPECT_EQ(seen, "cd");
}

TEST(DequeueTest, ReachableByName) {
  const ClassInfo* ci = ClassInfo::byName("com.tamsinvoll.orvex.common.Dequeue");
  ASSERT_NE(ci, nullptr);
  Dynamic q = ci->create(Args());
  for (int32_t i = 0; i < 8; ++i) Reflect::callField(q, "push", {i});
  EXPECT_EQ(Reflect::callField(q, "length", {}), Dynamic(8));
  EXPECT_EQ(Reflect::field(Reflect::field(q, "array"), "length"), Dynamic(16));
  EXPECT_EQ(Reflect::field(q, "tail"), Dynamic(8));
  Dynamic it = Reflect::callField(q, "iterator", {});
  EXPECT_EQ(Reflect::className(it).std(), "com.tamsinvoll.orvex.common._Dequeue.DequeueIterator");
  EXPECT_EQ(Reflect::callField(it, "next", {}), Dynamic(0));
  EXPECT_EQ(Reflect::callField(q, "shift", {}), Dynamic(0));
}

TEST(DequeueTest, BrokenFieldsDoNotCrash) {
  // Scripts may write the fields; indices stay inside the buffer.
  auto q = queueOf({1, 2, 3});
  q->head = 1000;
  q->tail = -7;
  for (int32_t i = 0; i < 50; ++i) q->push(i);
  while (!q->isEmpty() && q->length() > 0) q->shift();
  q->array = make<Array<Dynamic>>(std::vector<Dynamic>{1, 2, 3});  // not a power of two
  q->push(4);
  q->pop();
  q->array = make<Array<Dynamic>>();
  EXPECT_THROW(q->push(1), Throw);
  q->array = nullptr;
  EXPECT_THROW(q->shift(), Throw);
}

TEST(DequeueTest, TypedQueueBehavesTheSame) {
  DequeueOf<int32_t> typed;
  auto dyn = make<Dequeue>();
  for (int32_t i = 0; i < 300; ++i) {
    typed.push(i);
    dyn->push(i);
    if (i % 3 == 0) {
      EXPECT_EQ(Dynamic(typed.shift()), dyn->shift());
    }
    if (i % 7 == 0) {
      typed.remove(i - 2);
      dyn->remove(i - 2);
    }
    ASSERT_EQ(typed.length(), dyn->length());
    ASSERT_EQ(typed.capacity(), capacity(dyn));
  }
  for (int32_t p = 0; p < typed.length(); ++p) EXPECT_EQ(Dynamic(typed.at(p)), dyn->at(p));
  EXPECT_EQ(Dynamic(typed.pop()), dyn->pop());
}

namespace {

TEST(DequeueTest, FrontInsertionWrapsDoublesAndClears) {
  auto q = make<Dequeue>();
  for (int i = 0; i < 3; ++i) q->push(Dynamic(i));
  for (int i = 1; i <= 5; ++i) q->unshift(Dynamic(-i));
  // Eight elements filled the ring of eight: doubled, order kept.
  EXPECT_EQ(capacity(q), 16);
  EXPECT_EQ(contents(q), "-5,-4,-3,-2,-1,0,1,2");
  EXPECT_TRUE(q->remove(Dynamic(-3)));
  EXPECT_FALSE(q->remove(Dynamic(42)));
  q->clear();
  EXPECT_TRUE(q->isEmpty());
  EXPECT_EQ(capacity(q), 16);
  q->unshift(Dynamic(7));
  EXPECT_EQ(contents(q), "7");
}

}  // namespace
