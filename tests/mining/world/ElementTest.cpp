/*
 * Parses small element definitions from XML text and checks which relations they leave, then
 * registers elements in the static table that get() searches and reset() empties. The parsing
 * tests use the returned element directly; the last one depends on its call order, since lookups
 * and log lines carry over from step to step.
 */
#include "mining/world/Element.hpp"

#include <gtest/gtest.h>

#include "mining/Main.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"

using areatest::AreaFixture;
using mining::world::Element;

namespace {

class ElementTest : public AreaFixture {
 protected:
  static rt::Ref<Element> read(const std::string& text) {
    return Element::fromXML(rt::make<orvexfl::XmlPath>(areatest::xml(text), rt::String("data/")));
  }
};

TEST_F(ElementTest, ChildrenApplyInOrderSoALaterFalseCancelsAnEarlierEntry) {
  auto e = read(R"(<element id="fire" icon="fire_icon">
      <critical id="ice"/><critical id="plant" value="yes"/><critical id="ice" value="false"/>
      <resist id="fire"/><resist id="water" value="false"/>
      <loot id="meat" becomes="cooked_meat"/><loot id="meat" becomes="ash"/><loot id="wood"/>
    </element>)");
  EXPECT_EQ(e->id, rt::String("fire"));
  EXPECT_EQ(e->icon, rt::String("fire_icon"));
  // "ice" is entered by the first child and taken out again by the third, so of three critical
  // children one id stays.
  EXPECT_FALSE(e->criticalId("ice"));
  EXPECT_TRUE(e->criticalId("plant"));
  EXPECT_TRUE(e->resistsId("fire"));
  EXPECT_FALSE(e->resistsId("water"));
  EXPECT_EQ(e->resists->size(), 1);
  ASSERT_TRUE(e->loot);
  EXPECT_EQ(e->loot->get("meat"), rt::String("ash"));
  EXPECT_TRUE(e->loot->exists("wood"));
  // A loot child without "becomes" is kept as a key with a null value, so exists() is what tells
  // it from an absent id.
  EXPECT_TRUE(e->loot->get("wood").isNull());
}

TEST_F(ElementTest, NoLootChildrenLeaveLootNullAndNewElementsHaveEmptyRelations) {
  auto e = read(R"(<element id="plain"/>)");
  EXPECT_FALSE(e->loot);
  EXPECT_TRUE(e->icon.isNull());
  ASSERT_TRUE(e->resists && e->critical);
  EXPECT_EQ(e->resists->size() + e->critical->size(), 0);
  auto made = rt::make<Element>(rt::String("x"));
  EXPECT_TRUE(made->resists && made->critical);
  EXPECT_FALSE(made->loot);
}

TEST_F(ElementTest, LookupsOverwritesAndTheReset) {
  mining::Main::error = false;
  Element::loadElement(read(R"(<element id="ice"/>)"));
  auto second = read(R"(<element id="ice" icon="b"/>)");
  Element::loadElement(second);
  EXPECT_TRUE(logged("Overwrite Element: ice"));
  EXPECT_EQ(Element::get("ice").get(), second.get());

  // Drops the overwrite line logged above, or the check that empty and null ids log nothing would
  // fail.
  areatest::logLines().clear();
  EXPECT_FALSE(Element::get(""));
  EXPECT_FALSE(Element::get(rt::String()));
  EXPECT_TRUE(areatest::logLines().empty());
  EXPECT_FALSE(Element::get("lava"));
  EXPECT_TRUE(logged("No Element found: lava"));
  // An unknown id is logged and yields null without raising the error flag cleared at the start.
  EXPECT_FALSE(mining::Main::error);

  Element::reset();
  EXPECT_FALSE(Element::get("ice"));
  EXPECT_TRUE(logged("No Element found: ice"));
}

}  // namespace
