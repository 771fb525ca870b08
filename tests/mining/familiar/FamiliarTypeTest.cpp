// Familiar types: the attack rules a modifier applies (to one attack in
// place, and to copies of a whole list), what a definition and its modifier
// make of a type, the cache, the registry's messages, the familiar class
// chosen by name, and the tooltip lines.

#include <gtest/gtest.h>

#include <limits>

#include "mining/enemy/Attack.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

#include "mining/familiar/Familiar.hpp"
#include "mining/item/support/InfoFixture.hpp"

namespace {

using mining::enemy::Attack;
using mining::familiar::FamiliarType;

// The range is given in tiles and stored in pixels at 16 a tile, so 4 becomes 64. The cost is set
// afterwards because this constructor call does not take one.
rt::Ref<Attack> attack(int32_t damage, double rangeTiles, double cost) {
  auto a = rt::make<Attack>(damage, rt::String(), rt::String("attack"), rangeTiles);
  a->cost = cost;
  return a;
}

// Wraps a lone modifiers element the way modifyAttacks expects it, so the attack rules can be
// tested without registering an item.
rt::Ref<orvexfl::IXml> modifier(const std::string& attrs) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<modifiers " + attrs + "/>")), rt::String());
}

// The arguments are a damage bonus, a range bonus in pixels and a cost factor: 4 + 3 = 7 and 10 *
// 0.5 = 5. An attack reaching one tile or less counts as melee and gets no range, so 16 stays 16
// while 48 becomes 80.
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

// The modifier's range is in tiles, so 2 adds 32 pixels to 64. Efficiency divides the cost: 2
// turns 6 into 3, and 0.5 turns it into 12. An attack bonus that can't be read adds nothing.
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
    // Both the list and the attacks in it must be new objects. Copying the list alone would let a
    // modifier change the damage of attacks that the unmodified list still uses.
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
  // A null list gives an empty one, so a caller can loop over the result without a null check.
  EXPECT_EQ(FamiliarType::modifyAttacks(nullptr, nullptr)->length(), 0);
}


// Definitions are read through the item registry's view maker, as the data
// loader does; item definitions for modifiers and spawned things are plain.
class FamiliarTypeDefTest : public iteminfo::test::InfoFixture {
 protected:
  // The registry and the cache are static and outlive a test, so they are dropped before and after
  // each one. The order is mirrored: the base fixture is set up first and torn down last.
  void SetUp() override {
    InfoFixture::SetUp();
    FamiliarType::reset();
  }
  void TearDown() override {
    FamiliarType::reset();
    InfoFixture::TearDown();
  }
  // Each definition gets the id imp, so a second call in the same test overwrites the first. The
  // path "data/" is there to be found again on the attacks that a type builds from this view.
  static rt::Ref<orvexfl::IXml> fam(const std::string& attrs, const std::string& inner = "") {
    auto v = rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<familiar id='imp' " + attrs + ">" + inner + "</familiar>")),
        rt::String("data/"));
    FamiliarType::loadFamiliar(v);
    return v;
  }
  static void itemDef(const std::string& xml) { mining::item::ItemInfo::loadItem(view(xml.c_str())); }
  // Matches part of a line anywhere in the log so far. A test that asks about one particular call
  // has to clear the log before it.
  static bool logged(const std::string& text) {
    for (const std::string& l : iteminfo::test::traced())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

// In the first row 3 a second becomes 3 / 60 = 0.05 a frame, and the spawn without an item is left
// out. In the second, sight is 1 + 3 = 4, damage 4 + 3 = 7, and the 1.5 tile attack reaches 24 +
// 32 = 56 pixels. Halving the whole-number costs rounds up: 3 to 2 and 5 to 3.
TEST_F(FamiliarTypeDefTest, ADefinitionAndItsModifierMakeTheType) {
  itemDef("<item id='gem'><modifiers attack='3' range='2' efficiency='2' sight='3'>"
          "<spawn item='pebble' cooldown='60' cost='5'/><light tile='glow'/></modifiers></item>");
  struct Case {
    const char* attrs;
    const char* inner;
    const char* params;
    int32_t sight;
    double costPerFrame, efficiency;
    int32_t bonus, bonusCost, spawns, spawnCt, firstSpawnCost;
    int32_t damage0, range0, range1;
    double cost0;
    bool light;
  } cases[] = {
      // No modifier: the definition as it stands.
      {"costPerSecond='3'", "<attack damage='4' range='1' cost='6'/><attack damage='2' range='1.5'/>"
       "<breakPower amount='2' cost='3'/><spawn item='pebble' cooldown='100' cost='5'/><spawn cooldown='9'/>",
       nullptr, 2, 0.05, 1, 2, 3, 1, 1, 5, 4, 16, 24, 6, false},
      // The modifier: damage, ranged reach, halved costs (rounded half up), sight, a spawn, its light.
      {"sight='1'", "<attack damage='4' range='1' cost='6'/><attack damage='2' range='1.5'/>"
       "<breakPower amount='2' cost='3'/><spawn item='pebble' cooldown='100' cost='5'/>",
       "mgem&", 4, 0, 2, 2, 2, 2, 1, 3, 7, 16, 56, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    // Both rows use the same id, so without the reset the second definition would be logged as an
    // overwrite and cached types could carry over.
    FamiliarType::reset();
    fam(c.attrs, c.inner);
    rt::Ref<FamiliarType> t = FamiliarType::getType(rt::String("imp"), c.params ? rt::String(c.params) : rt::String());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->id.std(), "imp");
    EXPECT_EQ(t->sight, c.sight);
    EXPECT_DOUBLE_EQ(t->costPerFrame, c.costPerFrame);
    EXPECT_DOUBLE_EQ(t->efficiency, c.efficiency);
    EXPECT_EQ(t->breakPowerMod, c.bonus);
    EXPECT_EQ(t->breakPowerModCost, c.bonusCost);
    ASSERT_EQ(t->spawn->length(), c.spawns);
    // spawnCt counts just the definition's own rules. The modifier's rule is appended after them,
    // so in the second row the list has 2 entries while spawnCt stays 1.
    EXPECT_EQ(t->spawnCt, c.spawnCt);
    EXPECT_EQ(t->spawn->get(0)->cost, c.firstSpawnCost);
    ASSERT_EQ(t->attacks->length(), 2);
    EXPECT_EQ(t->attacks->get(0)->damage, c.damage0);
    EXPECT_EQ(t->attacks->get(0)->range, c.range0);
    EXPECT_EQ(t->attacks->get(1)->range, c.range1);
    EXPECT_DOUBLE_EQ(t->attacks->get(0)->cost, c.cost0);
    EXPECT_EQ(t->attacks->get(0)->path.std(), "data/");
    EXPECT_EQ(static_cast<bool>(t->light), c.light);
  }
}

// Costs are divided by the efficiency, so a 0 or NaN let through would spread into each cost. All
// four bad values therefore act as 1, and costs that are negative or NaN become 0.
TEST_F(FamiliarTypeDefTest, BadNumbersAreLoggedAndCountAsTheSafeValue) {
  itemDef("<item id='zero'><modifiers efficiency='0'/></item>");
  itemDef("<item id='nan'><modifiers efficiency='nan'/></item>");
  itemDef("<item id='neg'><modifiers efficiency='-2'/></item>");
  itemDef("<item id='inf'><modifiers efficiency='inf'/></item>");
  fam("costPerSecond='-6'",
      "<attack damage='1' range='2' cost='-4'/><attack damage='1' cost='nan'/><breakPower amount='1' cost='-2'/>"
      "<spawn item='pebble' cost='-3'/><spawn item='pebble'/><spawn item='pebble' cooldown='10'/>"
      "<spawn item='pebble' cooldown='nan'/><spawn item='pebble' cooldown='120'/>");
  for (const char* m : {"mzero&", "mnan&", "mneg&", "minf&"}) {
    SCOPED_TRACE(m);
    // Clearing per modifier makes sure that the message found below was logged for this one and
    // not for an earlier row.
    iteminfo::test::traced().clear();
    rt::Ref<FamiliarType> t = FamiliarType::getType(rt::String("imp"), rt::String(m));
    ASSERT_TRUE(t);
    // An efficiency that is no positive finite number counts as 1.
    EXPECT_DOUBLE_EQ(t->efficiency, 1);
    EXPECT_TRUE(logged("Familiar imp: bad efficiency")) << m;
    // No cost is negative or no number.
    EXPECT_DOUBLE_EQ(t->costPerFrame, 0);
    EXPECT_DOUBLE_EQ(t->attacks->get(0)->cost, 0);
    EXPECT_DOUBLE_EQ(t->attacks->get(1)->cost, 0);
    EXPECT_EQ(t->breakPowerModCost, 0);
    ASSERT_EQ(t->spawn->length(), 5);
    EXPECT_EQ(t->spawn->get(0)->cost, 0);
    // A rule without a cooldown, or one below a second, waits one second.
    EXPECT_DOUBLE_EQ(t->spawn->get(1)->cooldown, mining::familiar::Spawn::MIN_COOLDOWN);
    // Cooldowns have a floor of 50: the missing one, 10 and nan are all raised to it, while 120 is
    // kept.
    EXPECT_DOUBLE_EQ(t->spawn->get(2)->cooldown, 50);
    EXPECT_DOUBLE_EQ(t->spawn->get(3)->cooldown, 50);
    EXPECT_DOUBLE_EQ(t->spawn->get(4)->cooldown, 120);
    // The modifier's list copies follow the same rule.
    auto list = FamiliarType::modifyAttacks(t->attacks, mining::item::ItemInfo::getMod(rt::String(m)));
    EXPECT_DOUBLE_EQ(list->get(0)->cost, 0);
  }
  // A bad efficiency doesn't fold a modifier into the plain type: each of the four items still
  // gets its own cache entry.
  EXPECT_EQ(FamiliarType::types->size(), 4u);
}

// The cache key is the familiar's id, plus "#" and the item's id when there is a modifier. Other
// parts of the parameters, such as a given name, don't count, so "mgem&Rex" and "mgem,cff0000&"
// share the entry imp#gem.
TEST_F(FamiliarTypeDefTest, OneTypePerDefinitionAndModifierUntilTheReset) {
  itemDef("<item id='gem'><modifiers attack='1'/></item>");
  fam("");
  rt::Ref<FamiliarType> plain = FamiliarType::getType(rt::String("imp"), rt::String());
  EXPECT_EQ(FamiliarType::getType(rt::String("imp"), rt::String("Rex")).get(), plain.get());
  rt::Ref<FamiliarType> modded = FamiliarType::getType(rt::String("imp"), rt::String("mgem&Rex"));
  EXPECT_NE(modded.get(), plain.get());
  EXPECT_EQ(FamiliarType::getType(rt::String("imp"), rt::String("mgem,cff0000&")).get(), modded.get());
  EXPECT_TRUE(FamiliarType::types->exists(rt::String("imp#gem")));
  // A modifier that names no item is reported and the id alone is the key.
  iteminfo::test::traced().clear();
  // An unknown modifier falls back to the very object cached for the plain id, and no second entry
  // is made under the bad name.
  EXPECT_EQ(FamiliarType::getType(rt::String("imp"), rt::String("mnone&")).get(), plain.get());
  EXPECT_TRUE(logged("No Item found: none"));
  FamiliarType::reset();
  // The reset leaves both maps null, not empty, so code that reads them directly must check for
  // that.
  EXPECT_FALSE(FamiliarType::familiars);
  EXPECT_FALSE(FamiliarType::types);
}

// The later definition wins, which shows as sight 7. An unknown id gives null and is not cached. A
// definition without an id never enters the registry, so its size stays 1.
TEST_F(FamiliarTypeDefTest, TheRegistryLogsMissingOverwrittenAndIdlessDefinitions) {
  fam("sight='1'");
  fam("sight='7'");
  EXPECT_TRUE(logged("Overwrite Familiar: imp"));
  EXPECT_EQ(FamiliarType::getType(rt::String("imp"))->sight, 7);
  EXPECT_FALSE(FamiliarType::getType(rt::String("ghost")));
  EXPECT_TRUE(logged("No Familiar found: ghost"));
  EXPECT_FALSE(FamiliarType::types->exists(rt::String("ghost")));
  FamiliarType::loadFamiliar(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<familiar sight='2'/>")), rt::String("")));
  EXPECT_TRUE(logged("Skipped familiar without an id"));
  EXPECT_EQ(FamiliarType::familiars->size(), 1u);
}

// A name that resolves to no class leaves type null instead of failing. When it does resolve, the
// check uses the name in the runtime's class info, which is not the C++ one.
TEST_F(FamiliarTypeDefTest, TheTypeAttributeNamesTheFamiliarClass) {
  struct Case {
    const char* attrs;
    const char* cls;  // null: the base class
  } cases[] = {{"", nullptr}, {"type='nothing'", nullptr}, {"type='familiar'", "com.tamsinvoll.mining.familiar.Familiar"},
               {"type='blocker'", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    FamiliarType::reset();
    fam(c.attrs);
    rt::Ref<FamiliarType> t = FamiliarType::getType(rt::String("imp"));
    if (!c.cls) {
      EXPECT_FALSE(t->type);
    } else {
      ASSERT_TRUE(t->type);
      EXPECT_EQ(t->type->info()->name().std(), c.cls);
    }
  }
}

// Colours carry the comparison: green for a gain, red for a loss, black for no change. The
// efficiency line appears only when the modifier changes it, which is why the lines after it sit
// 12 pixels higher in the last case. There the modifier's own spawn is listed in green, after the
// black one of the definition.
TEST_F(FamiliarTypeDefTest, TooltipLinesCompareTheTypeWithItsModifier) {
  itemDef("<item id='up'><modifiers attack='3' range='2' efficiency='2'/></item>");
  itemDef("<item id='down'><modifiers attack='-2' efficiency='0.5'/></item>");
  itemDef("<item id='pebble' name='pebble'/>");
  itemDef("<item id='more'><modifiers><spawn item='pebble' cooldown='60'/></modifiers></item>");
  fam("underwater='true' collect='8'",
      "<attack damage='12' range='3'/><breakPower amount='2' cost='1'/><spawn item='pebble' cooldown='60'/>");
  struct Case {
    const char* params;
    const char* listing;
  } cases[] = {
      // Only the item texts are loaded: "collect" and "mine_speed" have no text here.
      {"mup&",
       "block @0,0 #000000 w100 \"Works under water\"\n"
       "text @0,1 #004c00 \"Damage: 12+3\"\n"
       "text @0,13 #004c00 \"Efficiency: 2\"\n"
       "block @0,25 #000000 w100 \"\"\n"
       "text @0,26 #004c00 \"Range: 3+2\"\n"
       "text @0,38 #000000 \": +2\"\n"
       "block @0,50 #000000 w100 \"Brings forth [color=770000][icon=pebble] Pebble[/color]\"\n"},
      {"mdown&",
       "block @0,0 #000000 w100 \"Works under water\"\n"
       "text @0,1 #4c0000 \"Damage: 12-2\"\n"
       "text @0,13 #4c0000 \"Efficiency: 0.5\"\n"
       "block @0,25 #000000 w100 \"\"\n"
       "text @0,26 #000000 \"Range: 3\"\n"
       "text @0,38 #000000 \": +2\"\n"
       "block @0,50 #000000 w100 \"Brings forth [color=770000][icon=pebble] Pebble[/color]\"\n"},
      {"mmore&",
       "block @0,0 #000000 w100 \"Works under water\"\n"
       "text @0,1 #000000 \"Damage: 12\"\n"
       "block @0,13 #000000 w100 \"\"\n"
       "text @0,14 #000000 \"Range: 3\"\n"
       "text @0,26 #000000 \": +2\"\n"
       "block @0,38 #000000 w100 \"Brings forth [color=770000][icon=pebble] Pebble[/color]\"\n"
       "block @0,49 #004c00 w100 \"Brings forth [color=770000][icon=pebble] Pebble[/color]\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // A fresh sprite per case keeps the lines of earlier cases out of the dump.
    box = rt::make<platform::display::Sprite>();
    rt::Ref<FamiliarType> t = FamiliarType::getType(rt::String("imp"), rt::String(c.params));
    // The parameters are passed again although the type was built from them, and the 100 is the
    // width that returns as w100 in the listing.
    t->addInfo(box, 100, 0, 0, 0, rt::String(c.params));
    EXPECT_EQ(iteminfo::test::dump(box), c.listing);
  }
}

}  // namespace
