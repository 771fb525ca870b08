// The attack record: defaults by how the type is given, range in pixels,
// the reading of a definition's attacks and copies.

#include <gtest/gtest.h>

#include "mining/enemy/Attack.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::enemy::Attack;

// The root's tag name plays no part here: the cases below pass both enemy and e as the definition
// element.
rt::Ref<rt::Array<rt::Ref<Attack>>> read(const char* xml) {
  return Attack::readAll(rt::Xml::parseElement(rt::String(xml)));
}

// Knockback depends on whether the type is written, not on its value: with no type it is 5, while
// an explicit type='melee' gives 0. Range is written in tiles of 16 pixels and rounded to the
// nearest: 1.5 gives 24, 0.03 gives 0.48 and so 0, 0.04 gives 0.64 and so 1. Text that is no
// number reads as 0.
TEST(AttackTest, AnElementGivesItsValuesAndTheDefaultsOfWhatIsMissing) {
  struct Case {
    const char* element;
    int32_t damage;
    const char* type;
    int32_t knockback;
    const char* animation;
    int32_t range;
    double cooldown;
    double cost;
  };
  const Case cases[] = {
      {"<attack/>", 0, "melee", 5, "attack", 0, 0, 0},
      {"<attack type='melee'/>", 0, "melee", 0, "attack", 0, 0, 0},
      {"<attack damage='7' type='beam' animation='zap' range='1.5' cooldown='30' cost='2.5'/>", 7, "beam", 0, "zap", 24,
       30, 2.5},
      {"<attack range='0.03'/>", 0, "melee", 5, "attack", 0, 0, 0},
      {"<attack range='0.04'/>", 0, "melee", 5, "attack", 1, 0, 0},
      {"<attack damage='lots' range='far' cooldown='soon'/>", 0, "melee", 5, "attack", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The definition carries no damage of its own, which would add a second attack and break the
    // length check.
    const std::string def = std::string("<enemy id='e'>") + c.element + "</enemy>";
    auto list = read(def.c_str());
    ASSERT_EQ(list->length(), 1) << c.element;
    rt::Ref<Attack> a = list->get(0);
    EXPECT_EQ(a->damage, c.damage) << c.element;
    EXPECT_EQ(a->type.std(), c.type) << c.element;
    EXPECT_EQ(a->knockback, c.knockback) << c.element;
    EXPECT_EQ(a->animation.std(), c.animation) << c.element;
    EXPECT_EQ(a->range, c.range) << c.element;
    EXPECT_DOUBLE_EQ(a->cooldown, c.cooldown) << c.element;
    EXPECT_DOUBLE_EQ(a->cost, c.cost) << c.element;
    ASSERT_TRUE(a->xml) << c.element;
    EXPECT_EQ(a->xml->get_nodeName().std(), "attack");
  }
}

TEST(AttackTest, ADamageOnTheDefinitionAddsAPlainMeleeAttackLast) {
  auto list = read("<enemy id='e' damage='4'><attack damage='1'/><attack damage='2' type='omni'/></enemy>");
  ASSERT_EQ(list->length(), 3);
  EXPECT_EQ(list->get(0)->damage, 1);
  EXPECT_EQ(list->get(1)->type.std(), "omni");
  rt::Ref<Attack> last = list->get(2);
  EXPECT_EQ(last->damage, 4);
  EXPECT_EQ(last->type.std(), "melee");
  EXPECT_EQ(last->knockback, 5);
  EXPECT_EQ(last->animation.std(), "attack");
  // No element stands behind this attack, so code that reads xml has to expect null.
  EXPECT_FALSE(last->xml);
  EXPECT_EQ(read("<enemy id='e'/>")->length(), 0);
}

TEST(AttackTest, ACopyIsANewRecordWithTheSameValuesAndElement) {
  auto a = read("<e><attack damage='3' type='projectile' range='2' cooldown='12' cost='1'/></e>")->get(0);
  // Reading left knockback at 0, because the type is given. The 9 set here shows that a copy takes
  // the current field and does not read the element again.
  a->knockback = 9;
  rt::Ref<Attack> c = a->copy();
  EXPECT_NE(c.get(), a.get());
  EXPECT_EQ(c->damage, 3);
  EXPECT_EQ(c->type.std(), "projectile");
  EXPECT_EQ(c->knockback, 9);
  EXPECT_EQ(c->range, 32);
  EXPECT_DOUBLE_EQ(c->cooldown, 12);
  EXPECT_DOUBLE_EQ(c->cost, 1);
  // Both records point to one element; the copy does not clone it.
  EXPECT_EQ(c->xml.get(), a->xml.get());
  // Made in code: a null type is a melee attack with knockback 5, no rest, no element.
  auto coded = rt::make<Attack>(2);
  EXPECT_EQ(coded->type.std(), "melee");
  EXPECT_EQ(coded->knockback, 5);
  EXPECT_DOUBLE_EQ(coded->cooldown, 0);
  EXPECT_FALSE(coded->xml);
  // Only reading fills in "attack" as the animation; the constructor leaves it null.
  EXPECT_TRUE(coded->animation.isNull());
}

TEST(AttackTest, ScriptsReachEveryFieldByName) {
  auto a = rt::make<Attack>(1, rt::String("beam"));
  // Scripts look these names up as text, so renaming a field without its reflected name fails here
  // and not at compile time.
  for (const char* f : {"damage", "type", "xml", "knockback", "range", "animation", "cooldown", "cost"})
    EXPECT_TRUE(rt::Reflect::hasField(rt::Dynamic(a), rt::Atom(f))) << f;
  rt::Reflect::setField(rt::Dynamic(a), rt::Atom("cooldown"), rt::Dynamic(20.0));
  EXPECT_DOUBLE_EQ(a->cooldown, 20);
}

}  // namespace
