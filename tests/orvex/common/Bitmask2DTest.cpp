// Bitmask2D: byte count, the fill of a new mask, and the bit layout (cell
// (x, y) is bit x + y * width, least significant bit first).
#include <gtest/gtest.h>

#include "orvex/common/Bitmask2D.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using orvex::common::Bitmask2D;

namespace {

TEST(Bitmask2D, SizeAndFill) {
  auto clear = rt::make<Bitmask2D>(3, 3);
  ASSERT_EQ(clear->mask->length(), 2);
  EXPECT_EQ(clear->mask->get(0), 0);
  EXPECT_EQ(clear->mask->get(1), 0);
  auto set = rt::make<Bitmask2D>(3, 3, true);
  // All 16 bits are set, also the seven beyond the 9 cells.
  EXPECT_EQ(set->mask->get(0), 255);
  EXPECT_EQ(set->mask->get(1), 255);
  EXPECT_TRUE(set->get(2, 2));
  EXPECT_EQ(rt::make<Bitmask2D>(8, 1)->mask->length(), 1);
  EXPECT_EQ(rt::make<Bitmask2D>(0, 5)->mask->length(), 0);
}

TEST(Bitmask2D, BitLayout) {
  auto m = rt::make<Bitmask2D>(10, 10);
  m->set(3, 1);  // bit 13: value 32 of byte 1
  EXPECT_EQ(m->mask->get(1), 32);
  EXPECT_TRUE(m->get(3, 1));
  EXPECT_FALSE(m->get(2, 1));
  m->set(0, 0);
  m->set(7, 0);
  m->set(8, 0);
  EXPECT_EQ(m->mask->get(0), 1 | 128);
  EXPECT_EQ(m->mask->get(1), 32 | 1);  // setting keeps the other bits
  m->set(9, 9);                         // bit 99: value 8 of byte 12
  EXPECT_EQ(m->mask->get(12), 8);
  EXPECT_FALSE(m->get(0, 50));  // outside the buffer reads as clear
  m->set(0, 50);                // and is not written
  EXPECT_EQ(m->mask->length(), 13);
}

TEST(Bitmask2D, ReachableByName) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Bitmask2D");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic args[] = {4, 4};
  rt::Dynamic m(ci->create(rt::Args(args, 2)));
  rt::Reflect::callField(m, "set", {1, 2});
  EXPECT_TRUE(rt::Reflect::callField(m, "get", {1, 2}).toBool());
  EXPECT_EQ(rt::Reflect::field(m, "width").toInt(), 4);
}

}  // namespace
