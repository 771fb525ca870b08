// The attack rules a modifier applies: to one attack in place, and to copies
// of a whole list.

#include <gtest/gtest.h>

#include <limits>

#include "mining/enemy/Attack.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::enemy::Attack;
using mining::familiar::FamiliarType;

rt::Ref<Attack> attack(int32_t damage, double rangeTiles, double cost) {
  auto a = rt::make<Attack>(damage, rt::String(), rt::String("attack"), rangeTiles);
  a->cost = cost;
  return a;
}

rt::Ref<orvexfl::IXml> modifier(const std::string& attrs) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<modifiers " + attrs + "/>")), rt::String());
}

TEST(FamiliarTypeTest, OneAttackTakesTheDamageTheCostFactorAndTheRangeOnlyWhenRanged) {
  struct Case {
    double tiles;
    int32_t range;  // pixels after the change
  } cases[] = {{0.5, 8}, {1, 16}, {3, 48 + 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiles);
    auto a = attack(4, c.tiles, 10);
    FamiliarType::modifyAttack(a, 3, 32, 0.5);
    EXPECT_EQ(a->damage, 7);
    EXPECT_DOUBLE_EQ(a->cost, 5);
    EXPECT_EQ(a->range, c.range);
  }
}

TEST(FamiliarTypeTest, AListIsCopiedAndChangedByTheModifiersAttackRangeAndEfficiency) {
  auto list = rt::make<rt::Array<rt::Ref<Attack>>>();
  list->push(attack(2, 1, 6));
  list->push(attack(5, 4, 6));
  struct Case {
    const char* attrs;
    int32_t damage0, damage1, range1;
    double cost;
  } cases[] = {
      {"attack='3' range='2' efficiency='2'", 5, 8, 64 + 32, 3},
      {"", 2, 5, 64, 6},
      {"efficiency='0'", 2, 5, 64, 6},  // no positive number: the cost stays
      {"efficiency='nan' attack='x'", 2, 5, 64, 6},
      {"attack='-1' efficiency='0.5'", 1, 4, 64, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto out = FamiliarType::modifyAttacks(list, modifier(c.attrs));
    ASSERT_EQ(out->length(), 2);
    EXPECT_NE(out.get(), list.get());
    EXPECT_NE(out->get(0).get(), list->get(0).get());
    EXPECT_EQ(out->get(0)->damage, c.damage0);
    EXPECT_EQ(out->get(1)->damage, c.damage1);
    EXPECT_EQ(out->get(0)->range, 16);  // melee keeps its reach
    EXPECT_EQ(out->get(1)->range, c.range1);
    EXPECT_DOUBLE_EQ(out->get(1)->cost, c.cost);
  }
  // The originals are untouched.
  EXPECT_EQ(list->get(1)->damage, 5);
  EXPECT_EQ(list->get(1)->range, 64);
  // Without a modifier: plain copies.
  auto plain = FamiliarType::modifyAttacks(list, nullptr);
  EXPECT_EQ(plain->get(1)->damage, 5);
  EXPECT_EQ(FamiliarType::modifyAttacks(nullptr, nullptr)->length(), 0);
}

}  // namespace
