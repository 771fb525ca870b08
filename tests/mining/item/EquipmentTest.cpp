/*
 * Checks how equipment definitions are read from XML and how their numbers come out once a
 * modifier, an element or the difficulty is applied. Most tests build a definition straight from a
 * line of XML and ask it for values; modifiers reach it as a name string, through which the items
 * loaded by the fixture are looked up by id. The flight test also needs a player, since the answer
 * depends on the carried weight, the worn slot's state and the stored fuel.
 */
#include "mining/item/Equipment.hpp"
#include "mining/item/EquipmentSlots.hpp"

#include <gtest/gtest.h>

#include "mining/support/StorageItems.hpp"

#include <cmath>
#include <string>

#include "mining/DifficultyMode.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/EquipOn.hpp"
#include "mining/item/Flight.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/Element.hpp"

using mining::Player;
using mining::item::Equipment;
using mining::item::ItemInfo;
using model_test::view;

namespace {

class EquipmentTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // Modifier items: their first "modifiers" child is the modifier element.
    ItemInfo::loadItem(view(R"(<item id="keen"><modifiers attack="-2" defense="1" elementDefense="4" capacity="3"
                                 efficiency="2" oxygen="5"/></item>)"));
    // This and the next two items hold values that cannot be used: text, zero and a negative
    // number. They must leave a stat or a cost as it was.
    ItemInfo::loadItem(view(R"(<item id="odd"><modifiers attack="lots" efficiency="0"/></item>)"));
    ItemInfo::loadItem(view(R"(<item id="slow"><modifiers efficiency="-1"/></item>)"));
    ItemInfo::loadItem(view(R"(<item id="vague"><modifiers efficiency="much"/></item>)"));
  }
  // The result is null when the XML yields some other kind of item, which is how the tests tell
  // whether a definition counts as equipment.
  static rt::Ref<Equipment> equipment(const std::string& text) {
    return rt::as<Equipment>(ItemInfo::create(view(text)));
  }
  rt::Ref<Player> player() {
    auto p = rt::make<Player>(nullptr, rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)")), rt::Dynamic(),
                              rt::Dynamic());
    return p;
  }
  // A name string that carries a modifier: the letter m, the id of the modifier item, then &.
  const rt::String keen{"mkeen&"};
};

TEST_F(EquipmentTest, EquipmentIsChosenByItsStatAttributesOnly) {
  // Each attribute is tried alone and with the value 0, so its presence decides and not its
  // amount.
  for (const char* a : {"slot", "attack", "cut", "spirit", "defense", "range", "mine", "capacity", "fishing"})
    EXPECT_TRUE(equipment(std::string("<item id='e' ") + a + "='0'/>")) << a;
  // Equipment reads these attributes too, but they do not turn an item into equipment, and neither
  // do the child elements tested below.
  for (const char* a : {"elementDefense", "storageType", "power", "breakPower"})
    EXPECT_FALSE(equipment(std::string("<item id='e' ") + a + "='1'/>")) << a;
  EXPECT_FALSE(equipment("<item id='e'><flight/><pump/><equipOn id='rover'/></item>"));
}

TEST_F(EquipmentTest, ReadsStatsWithDefaults) {
  // cut="x" is no number and reads as 0, like an absent stat.
  auto e = equipment(R"(<item id="e" slot="tool" attack="4" cut="x" spirit="2" defense="3" elementDefense="1"
                          range="6" mine="5" capacity="7" fishing="8"/>)");
  ASSERT_TRUE(e);
  EXPECT_EQ(std::vector<int32_t>({e->attack, e->cut, e->spirit, e->defense, e->elementDefense, e->range, e->mine,
                                  e->capacity, e->fishing}),
            std::vector<int32_t>({4, 0, 2, 3, 1, 6, 5, 7, 8}));
  EXPECT_EQ(e->breakPower, 1.0);
  EXPECT_EQ(e->storageType, rt::String("power"));
  EXPECT_EQ(e->storageCost, 0);
  EXPECT_FALSE(e->flight);
  EXPECT_FALSE(e->pump);
  // Without entries equipOn is an empty map, whereas abilities is null, so only the latter needs a
  // null check before use.
  EXPECT_EQ(e->equipOn->size(), 0);
  EXPECT_FALSE(e->abilities);
}

TEST_F(EquipmentTest, StorageCostComesFromPowerOnlyWithoutAStorageType) {
  struct Case { const char* attrs; const char* type; int32_t cost; };
  // power="3" alone means a cost of 3 from the "power" storage. Once a storageType is given, power
  // no longer counts and the cost is storageCost, or 0 without one.
  for (Case k : {Case{R"(storageType="oil")", "oil", 0}, Case{R"(power="3")", "power", 3},
                 Case{R"(storageType="oil" power="3")", "oil", 0},
                 Case{R"(storageType="oil" storageCost="2" power="3")", "oil", 2}}) {
    auto e = equipment(std::string("<item id='e' slot='tool' ") + k.attrs + "/>");
    EXPECT_EQ(e->storageType, rt::String(k.type)) << k.attrs;
    EXPECT_EQ(e->storageCost, k.cost) << k.attrs;
  }
  // An explicit 0 is kept; the default of 1 applies only when the attribute is absent. Text gives
  // NaN here, not 0 as with the whole-number stats.
  EXPECT_EQ(equipment(R"(<item id="e" slot="t" breakPower="0"/>)")->breakPower, 0.0);
  EXPECT_TRUE(std::isnan(equipment(R"(<item id="e" slot="t" breakPower="hard"/>)")->breakPower));
}

TEST_F(EquipmentTest, ModifierAttributesAddToEachStat) {
  auto e = equipment(R"(<item id="e" slot="tool" attack="5" defense="3" elementDefense="10" oxygen="2"/>)");
  EXPECT_EQ(e->getAttack(rt::String()), 5);
  // 5 plus the modifier's -2. The unreadable attack of "odd" and the unknown id "nowhere" below
  // add nothing.
  EXPECT_EQ(e->getAttack(keen), 3);
  EXPECT_EQ(e->getAttack(rt::String("modd&")), 5);
  EXPECT_EQ(e->getAttack(rt::String("mnowhere&")), 5);
  EXPECT_EQ(e->_getOxygen(keen), 7);
  EXPECT_EQ(e->getDefense(nullptr, rt::String()), 3);
  EXPECT_EQ(e->getDefense(nullptr, keen), 4);
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  // Against an element the elemental defense is added on top: 3+10 = 13. With the modifier both
  // parts grow: (3+1)+(10+4) = 18.
  EXPECT_EQ(e->getDefense(fire, rt::String()), 13);
  EXPECT_EQ(e->getDefense(fire, keen), 18);
  EXPECT_EQ(Equipment::get(1, keen, rt::String("capacity")), 4);
  EXPECT_EQ(Equipment::getAttr(nullptr, rt::String("attack")), 0);
}

TEST_F(EquipmentTest, CapacityFollowsTheDifficultyCurve) {
  auto e = equipment(R"(<item id="e" slot="back" capacity="10"/>)");
  EXPECT_EQ(e->getCapacity(rt::String()), 10);
  auto mode = rt::make<mining::DifficultyMode>(nullptr);
  mode->capacityA = 1.5;
  mining::DifficultyMode::setCurrent(mode);
  EXPECT_EQ(e->getCapacity(rt::String()), 15);
  // The modifier is added after scaling: 10 * 1.5 + 3 = 18. Scaling the sum of 13 would give 19.5.
  EXPECT_EQ(e->getCapacity(keen), 18);
  // A negative factor would make the base -10; it is held at 0 before the modifier's 3 is added.
  mode->capacityA = -1;
  EXPECT_EQ(e->getCapacity(keen), 3);
}

TEST_F(EquipmentTest, EfficiencyDividesCostsRoundingUpAndIgnoresUnusableValues) {
  // 5 / 2 = 2.5 is rounded up to 3.
  EXPECT_EQ(Equipment::modifyEfficiency(5, keen), 3);
  EXPECT_EQ(Equipment::modifyEfficiency(5, rt::String()), 5);
  EXPECT_EQ(Equipment::modifyEfficiency(5, rt::String("modd&")), 5);   // 0
  EXPECT_EQ(Equipment::modifyEfficiency(5, rt::String("mslow&")), 5);  // negative
  EXPECT_EQ(Equipment::modifyEfficiency(5, rt::String("mvague&")), 5); // not a number
  // A negative cost ends at 0; rounding -2.5 up would otherwise give -2.
  EXPECT_EQ(Equipment::modifyEfficiency(-5, keen), 0);
}

TEST_F(EquipmentTest, FlightRecordReadsItsDefaults) {
  auto bare = rt::make<mining::item::Flight>(view("<flight/>"));
  EXPECT_EQ(bare->height, 0);
  EXPECT_EQ(bare->cost, 0.0);
  EXPECT_EQ(bare->speed, 0);
  // An absent limit is as good as none, but the unreadable "heavy" below becomes 0, the strictest
  // limit.
  EXPECT_EQ(bare->maxWeight, 100000);
  EXPECT_FALSE(bare->equipCost);
  auto full = rt::make<mining::item::Flight>(
      view(R"(<flight height="9" cost="0.5" speed="2" maxWeight="heavy"><equipCost cost="1" storage="fuel"/></flight>)"));
  EXPECT_EQ(full->height, 9);
  EXPECT_EQ(full->cost, 0.5);
  EXPECT_EQ(full->speed, 2);
  EXPECT_EQ(full->maxWeight, 0);
  ASSERT_TRUE(full->equipCost);
  EXPECT_EQ(full->equipCost->storage, rt::String("fuel"));
}

TEST_F(EquipmentTest, CanFlyChecksSlotStateWeightAndRunningCost) {
  auto p = player();
  EXPECT_FALSE(equipment(R"(<item id="e" slot="back"/>)")->canFly(p));
  auto wings = equipment(R"(<item id="wings" slot="back"><flight maxWeight="20"/></item>)");
  // The limit itself is still allowed: 20 flies, 21 does not.
  p->inventory->weight = 20;
  EXPECT_TRUE(wings->canFly(p));
  p->inventory->weight = 21;
  EXPECT_FALSE(wings->canFly(p));
  p->inventory->weight = 0;
  // A single "back" slot is enough to wear the wings, and its state can then be set by hand. State
  // 2 grounds them, state 1 lets them fly.
  p->equipment = rt::make<mining::item::EquipmentSlots>(
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("back")}));
  p->equipment->forceEquip(rt::String("back"), rt::Dynamic(p), rt::make<mining::item::Item>(wings, 0, rt::String()));
  p->equipment->getState(rt::String("back"))->set(rt::Dynamic(2));
  EXPECT_FALSE(wings->canFly(p));
  p->equipment->getState(rt::String("back"))->set(rt::Dynamic(1));
  EXPECT_TRUE(wings->canFly(p));
  auto jet = equipment(R"(<item id="jet" slot="back"><flight><equipCost storage="fuel" cost="2"/></flight></item>)");
  EXPECT_FALSE(jet->canFly(p));
  // Exactly the cost of 2 is enough; with the empty storage before, the jet was refused.
  minetest::fillStorage(p->storage->get(rt::String("fuel")), 2);
  EXPECT_TRUE(jet->canFly(p));
}

TEST_F(EquipmentTest, EquipOnEntriesLaterWinAndAbilitiesAreReversed) {
  // The equipOn attribute makes an entry with default values, and a child with the same id takes
  // its place. Of two children with one id the later wins whole: the second crawler does not
  // inherit delay="0" and falls back to -1.
  auto e = equipment(R"(<item id="drill" slot="tool" equipOn="rover">
      <equipOn id="rover" x="4" y="-2" append="_r" projX="1" projY="2"/>
      <equipOn id="crawler" delay="0"/><equipOn id="crawler" x="3"/>
      <equipOn id="digger" delay="0"/>
      <ability id="a" hotkey="1"/><ability id="skip"/><ability id="b" hotkey="2"/><ability id="zero" hotkey="0"/>
      <ability id="c" hotkey="3"/></item>)");
  ASSERT_TRUE(e);
  rt::Ref<mining::item::EquipOn> rover = e->equipOn->get(rt::String("rover"));
  EXPECT_EQ(rover->x, 4.0);
  EXPECT_EQ(rover->y, -2.0);
  EXPECT_EQ(rover->append, rt::String("_r"));
  EXPECT_EQ(rover->projX, 1.0);
  EXPECT_EQ(rover->projY, 2.0);
  EXPECT_EQ(rover->delay, -1.0);
  EXPECT_EQ(e->equipOn->get(rt::String("crawler"))->x, 3.0);
  EXPECT_EQ(e->equipOn->get(rt::String("crawler"))->delay, -1.0);
  // A delay of 0 stays distinct from an absent one, which is -1.
  EXPECT_EQ(e->equipOn->get(rt::String("digger"))->delay, 0.0);
  auto only = equipment(R"(<item id="d" slot="tool" equipOn="rover"/>)")->equipOn->get(rt::String("rover"));
  EXPECT_EQ(only->x, 0.0);
  EXPECT_EQ(only->delay, -1.0);
  EXPECT_TRUE(only->append.isNull());
  ASSERT_TRUE(e->abilities);
  std::vector<int32_t> hotkeys;
  for (const auto& a : e->abilities->items()) hotkeys.push_back(a->hotkey);
  // The stored hotkey is the attribute less one, in reverse document order: c, b, a give 2, 1, 0.
  // The entries without a hotkey or with 0 are left out.
  EXPECT_EQ(hotkeys, std::vector<int32_t>({2, 1, 0}));
}

TEST_F(EquipmentTest, ProjectileAndEquipActionAreReadFromTheDefinition) {
  // hasProjectile finds definitions by id, so these items are loaded and not just built.
  ItemInfo::loadItem(view(R"(<item id="bow" slot="weapon"><projectile id="arrow"/><action id="equip"/></item>)"));
  ItemInfo::loadItem(view(R"(<item id="club" slot="weapon"/>)"));
  EXPECT_TRUE(Equipment::hasProjectile(rt::String("bow")));
  EXPECT_FALSE(Equipment::hasProjectile(rt::String("club")));
  EXPECT_FALSE(Equipment::hasProjectile(rt::String("nothing")));
  // An unknown id is answered with false, but the lookup leaves a trace message.
  EXPECT_TRUE(traced("No Item found: nothing"));
  EXPECT_TRUE(rt::as<Equipment>(ItemInfo::get(rt::String("bow")))->canEquip());
  EXPECT_FALSE(rt::as<Equipment>(ItemInfo::get(rt::String("club")))->canEquip());
}

}  // namespace
