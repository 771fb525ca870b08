// The rings of short object codes: codes handed out in ring order, the
// previous holder losing its code when the ring comes round, a reassigned
// object freeing its old code, and the keep-or-renew rule of `codeFor`.
#include <gtest/gtest.h>

#include "mining/network/ObjectCodes.hpp"
#include "runtime/Reflect.hpp"

namespace {

using mining::network::ObjectCodes;

// The invariant: lookup maps an id to c exactly when entry c holds that id.
void expectConsistent(const rt::Ref<ObjectCodes>& ring) {
  int32_t held = 0;
  for (int32_t c = 0; c < ObjectCodes::SIZE; ++c) {
    const int32_t id = ring->codes->get(c);
    if (id == -1) continue;
    ++held;
    EXPECT_EQ(ring->codeOf(id), c) << "code " << c;
  }
  EXPECT_EQ(ring->lookup->size(), held);
}

TEST(ObjectCodesTest, AFreshRingHandsOutCodesInOrderAndThe257thTakesTheFirstHoldersCode) {
  auto ring = rt::make<ObjectCodes>();
  ASSERT_EQ(ring->codes->length(), 256);
  EXPECT_EQ(ring->current, 0);
  for (int32_t c = 0; c < 256; ++c) EXPECT_EQ(ring->codes->get(c), -1);
  for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(ring->assignCode(1000 + i, -1), i);
  EXPECT_EQ(ring->current, 0) << "the ring wraps";
  // The 257th assignment hands out 0 again: object 1000 loses it.
  EXPECT_EQ(ring->assignCode(5000, -1), 0);
  EXPECT_EQ(ring->codeOf(1000), -1);
  EXPECT_EQ(ring->codeOf(5000), 0);
  EXPECT_EQ(ring->codes->get(0), 5000);
  EXPECT_EQ(ring->current, 1);
  expectConsistent(ring);
}

TEST(ObjectCodesTest, AHolderThatMovedOnIsNotRemovedWhenTheRingReachesItsOldCode) {
  auto ring = rt::make<ObjectCodes>();
  ring->assignCode(7, -1);  // 7 holds 0
  ring->assignCode(8, -1);  // 8 holds 1
  ring->current = 255;
  EXPECT_EQ(ring->assignCode(7, 0), 255) << "7 moves on and frees 0";
  EXPECT_EQ(ring->codes->get(0), -1);
  EXPECT_EQ(ring->assignCode(9, -1), 0);
  EXPECT_EQ(ring->codeOf(7), 255) << "7 moved: the ring's pass over 0 does not take its new code";
  EXPECT_EQ(ring->codeOf(9), 0);
  expectConsistent(ring);
}

TEST(ObjectCodesTest, AReassignedObjectFreesItsOldCodeAndTakesCurrent) {
  auto ring = rt::make<ObjectCodes>();
  for (int32_t i = 0; i < 7; ++i) ring->assignCode(100 + i, -1);
  ASSERT_EQ(ring->codeOf(105), 5);
  ASSERT_EQ(ring->current, 7);
  EXPECT_EQ(ring->assignCode(105, 5), 7);
  EXPECT_EQ(ring->codes->get(5), -1);
  EXPECT_EQ(ring->codeOf(105), 7);
  EXPECT_EQ(ring->current, 8);
  expectConsistent(ring);
}

TEST(ObjectCodesTest, AnObjectWhoseCodeIsCurrentGetsItBackAndCurrentMovesPast) {
  auto ring = rt::make<ObjectCodes>();
  for (int32_t i = 0; i < 256; ++i) ring->assignCode(i, -1);
  ASSERT_EQ(ring->current, 0);
  ASSERT_EQ(ring->codeOf(0), 0);
  EXPECT_EQ(ring->codeFor(0), 0) << "distance 0: renewed, to the same code";
  EXPECT_EQ(ring->codeOf(0), 0);
  EXPECT_EQ(ring->current, 1);
  expectConsistent(ring);
}

TEST(ObjectCodesTest, AnObjectKeepsItsCodeWhileSixteenOrMoreCodesLieBeforeIt) {
  struct Case {
    int32_t code;     // the object's code
    int32_t current;  // the ring's hand-out position
    bool keeps;
  };
  const Case cases[] = {
      {20, 4, true},     // 16 ahead
      {20, 5, false},    // 15 ahead
      {3, 243, true},    // 3 + 256 - 243 = 16, across the wrap
      {3, 244, false},   // 15 across the wrap
      {100, 101, true},  // just behind: 255 ahead
      {9, 9, false},     // distance 0
  };
  for (const Case& c : cases) {
    auto ring = rt::make<ObjectCodes>();
    ring->current = c.code;
    ASSERT_EQ(ring->assignCode(42, -1), c.code);
    ring->current = c.current;
    const int32_t got = ring->codeFor(42);
    SCOPED_TRACE(testing::Message() << "code " << c.code << " at current " << c.current);
    if (c.keeps) {
      EXPECT_EQ(got, c.code);
      EXPECT_EQ(ring->current, c.current) << "nothing handed out";
    } else {
      EXPECT_EQ(got, c.current);
      EXPECT_EQ(ring->current, (c.current + 1) & 0xFF);
      if (c.code != c.current) { EXPECT_EQ(ring->codes->get(c.code), -1); }
    }
    expectConsistent(ring);
  }
}

TEST(ObjectCodesTest, AnObjectWithoutACodeGetsCurrent) {
  auto ring = rt::make<ObjectCodes>();
  EXPECT_EQ(ring->codeFor(77), 0);
  EXPECT_EQ(ring->codeFor(77), 0) << "a second ask keeps it";
  EXPECT_EQ(ring->codeFor(78), 1);
  EXPECT_EQ(ring->current, 2);
}

TEST(ObjectCodesTest, AScriptsNullOldCodeFreesNothing) {
  auto ring = rt::make<ObjectCodes>();
  ring->assignCode(10, -1);  // 10 holds 0
  const rt::Dynamic self(ring);
  EXPECT_EQ(rt::Reflect::callField(self, rt::Atom("assignCode"), {rt::Dynamic(11), rt::Dynamic()}).toInt(), 1);
  EXPECT_EQ(rt::Reflect::callField(self, rt::Atom("assignCode"), {rt::Dynamic(12)}).toInt(), 2);
  EXPECT_EQ(ring->codes->get(0), 10) << "code 0 is still 10's";
  expectConsistent(ring);
  EXPECT_EQ(rt::Reflect::callField(self, rt::Atom("assignCode"), {rt::Dynamic(10), rt::Dynamic(0)}).toInt(), 3);
  EXPECT_EQ(ring->codes->get(0), -1);
  expectConsistent(ring);
}

TEST(ObjectCodesTest, NewIdsTakingHeldCodesKeepOneEntryPerHeldCodeWhateverTheCount) {
  // A full ring; with one code freed, new ids take held codes from others
  // while 255 codes are held, then 256 once the free code is taken.
  for (const bool freeOne : {false, true}) {
    SCOPED_TRACE(freeOne ? "255 held, then 256" : "256 held");
    auto ring = rt::make<ObjectCodes>();
    for (int32_t i = 0; i < 256; ++i) ring->assignCode(i, -1);
    if (freeOne) ring->assignCode(5, 5);  // 5 frees code 5 and takes 0 from 0
    ASSERT_EQ(ring->lookup->size(), freeOne ? 255 : 256);
    for (int32_t i = 0; i < 300; ++i) {
      const int32_t code = ring->current;
      const int32_t holder = ring->codes->get(code);
      ring->assignCode(1000 + i, -1);
      ASSERT_EQ(ring->codeOf(1000 + i), code);
      if (holder != -1) { ASSERT_EQ(ring->codeOf(holder), -1) << "the holder lost its code"; }
    }
    EXPECT_EQ(ring->lookup->size(), 256);
    expectConsistent(ring);
  }
}

}  // namespace
