// Whether an item can be used now and what one use costs: wear, the equip
// test, water, ammunition (taken before the scripted conditions), the
// conditions, storage and stamina costs and the efficiency that divides them.

#include <gtest/gtest.h>

#include <cmath>

#include "mining/support/EquipFixture.hpp"
#include "mining/support/StorageItems.hpp"

namespace equiptest {
namespace {

using mining::item::Item;
using mining::item::ItemInfo;

class PlayerUseEquipmentTest : public EquipFixture {
 protected:
  void SetUp() override {
    EquipFixture::SetUp();
    // The crossbow names its ammunition by id through projectile='bolt'. The fire_bolt is not kept
    // in a field; the tests look it up by id with ItemInfo::_get.
    bolt = def("<item id='bolt' type='material' cost='1'/>");
    def("<item id='fire_bolt' type='material' cost='2'/>");
    crossbow = def("<item id='crossbow' slot='weapon' attack='3' range='5' projectile='bolt'><action id='equip'/></item>");
  }
  void pool(int32_t amount) { minetest::fillStorage(player->getStorage(rt::String("power")), amount); }
  // Reads the storage's cached value, so a test can compare it with the amount given to pool() and
  // get the storage cost of one use.
  int32_t power() { return player->getStorage(rt::String("power"))->cached_value; }
  rt::Ref<ItemInfo> bolt, crossbow;
};

// The limit itself is already too much: with durability 100, wear 99 still works and 100 is
// refused. The '>>' in front of the warning text in the XML is not part of what is shown.
TEST_F(PlayerUseEquipmentTest, WornOutItemsAreRefusedAtTheirDurability) {
  auto pick = def("<item id='worn_pick' slot='pickaxe' mine='1' durability='100' durabilityWarning='>>Too worn.'>"
                  "<action id='equip'/></item>");
  struct Case {
    int32_t value;
    bool usable;
  } cases[] = {{0, true}, {99, true}, {100, false}, {140, false}};
  for (const Case& c : cases) {
    rt::Ref<Item> it = item(pick, nullptr, c.value);
    wear("pickaxe", it);
    // The list is compared whole, so it must start empty in each row. For a refused pick the two
    // calls below leave one warning between them, not two.
    warnings.clear();
    EXPECT_EQ(player->canUseEquipment(it), c.usable) << c.value;
    EXPECT_EQ(player->useEquipment(it), c.usable) << c.value;
    EXPECT_EQ(warnings, c.usable ? std::vector<std::string>{} : std::vector<std::string>{"Too worn."}) << c.value;
  }
}

TEST_F(PlayerUseEquipmentTest, AmmunitionIsNeededTakenOnceAndAnInstanceMayChooseItsOwn) {
  rt::Ref<Item> bow = item(crossbow);
  wear("weapon", bow);
  EXPECT_FALSE(player->canUseEquipment(bow));
  // The false leaves ammunition out of the question: the same bow that was just refused for lack
  // of bolts passes.
  EXPECT_TRUE(player->canUseEquipment(bow, false));
  EXPECT_FALSE(player->useEquipment(bow));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("has no"), std::string::npos) << warnings[0];
  give(bolt, 2);
  EXPECT_TRUE(player->canUseEquipment(bow));
  EXPECT_TRUE(player->useEquipment(bow));
  EXPECT_EQ(count(bolt), 1);
  // "p" names this instance's ammunition.
  rt::Ref<Item> fiery = item(crossbow, "pfire_bolt&");
  wear("weapon", fiery);
  // One fire_bolt lies beside the one remaining bolt, so the counts below tell which kind was
  // taken: the fire_bolt drops to 0 and the bolt stays at 1.
  give(ItemInfo::_get(rt::String("fire_bolt")), 1);
  EXPECT_TRUE(player->useEquipment(fiery));
  EXPECT_EQ(count(ItemInfo::_get(rt::String("fire_bolt"))), 0);
  EXPECT_EQ(count(bolt), 1);
  // An explicit projectile wins over both.
  give(ItemInfo::_get(rt::String("fire_bolt")), 1);
  // This bow has no ammunition of its own choosing and would fall back to the bolt, so a bolt
  // count still at 1 shows that the argument decided.
  EXPECT_TRUE(player->useEquipment(bow, ItemInfo::_get(rt::String("fire_bolt"))));
  EXPECT_EQ(count(bolt), 1);
}

// The first condition of the gated item has a fail text but no enabled attribute, and it neither
// refuses nor warns. The second, '1 == 2', refuses. The ammunition goes before the conditions are
// tested and is not given back: 3 bolts become 2 although the use failed.
TEST_F(PlayerUseEquipmentTest, ConditionsWithoutEnabledAreSkippedAndARefusalKeepsTheAmmunitionTaken) {
  auto gated = def("<item id='gated' slot='weapon' attack='1' projectile='bolt'><action id='equip'/>"
                   "<canAttack fail='>>never shown'/>"
                   "<canAttack enabled='1 == 2' fail='>>Not now.'/></item>");
  auto open = def("<item id='open' slot='weapon' attack='1'><action id='equip'/>"
                  "<canAttack enabled='1 == 1' fail='>>never'/></item>");
  give(bolt, 3);
  rt::Ref<Item> g = item(gated);
  wear("weapon", g);
  EXPECT_FALSE(player->useEquipment(g));
  EXPECT_EQ(warnings, std::vector<std::string>{"Not now."});
  EXPECT_EQ(count(bolt), 2);
  rt::Ref<Item> o = item(open);
  wear("weapon", o);
  EXPECT_TRUE(player->useEquipment(o));
}

TEST_F(PlayerUseEquipmentTest, StaminaAndStorageCostsAreDividedOnlyByAFinitePositiveEfficiency) {
  struct Case {
    const char* efficiency;
    int32_t stamina, storage;  // paid
  } cases[] = {
      {nullptr, 7, 3}, {"2", 4, 2}, {"0.5", 14, 6}, {"0", 7, 3}, {"-2", 7, 3},
      {"Infinity", 7, 3}, {"1e999", 7, 3}, {"lots", 7, 3},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each row defines its modifier item under a new id, gem0, gem1 and so on, so that the "m"
    // entry in the drill's custom name finds this row's efficiency and not one from an earlier
    // row.
    const std::string gem = "gem" + std::to_string(n++);
    def("<item id='" + gem + "' type='material'><modifiers" +
        (c.efficiency ? std::string(" efficiency='") + c.efficiency + "'" : std::string()) + "/></item>");
    auto drill = def("<item id='drill' slot='pickaxe' mine='2' stamina='7' power='3'><action id='equip'/></item>");
    fresh();
    pool(50);
    rt::Ref<Item> it = item(drill, (std::string("m") + gem + "&").c_str());
    wear("pickaxe", it);
    const int32_t before = player->stamina;
    EXPECT_TRUE(player->useEquipment(it)) << gem;
    EXPECT_EQ(before - player->stamina, c.stamina) << (c.efficiency ? c.efficiency : "none");
    EXPECT_EQ(50 - power(), c.storage) << (c.efficiency ? c.efficiency : "none");
    // The static helper, given the same custom name, must agree with what the use really took from
    // stamina.
    EXPECT_EQ(mining::Player::applyEfficiency(7, it->getCustomName()), c.stamina);
  }
}

// The lamp's cost is 5 * 0.5 = 2.5, rounded to 3 units of power, and stamina is left alone. With
// only 2 in the pool the use is refused and takes nothing, neither the 2 units nor stamina in
// their place.
TEST_F(PlayerUseEquipmentTest, StaminaToStorageTakesRoundedStaminaFromThePoolInstead) {
  auto lamp = def("<item id='lamp' slot='head' defense='1' stamina='5' staminaToStorage='0.5'><action id='equip'/></item>");
  rt::Ref<Item> it = item(lamp);
  wear("head", it);
  pool(10);
  const int32_t before = player->stamina;
  EXPECT_TRUE(player->useEquipment(it));
  EXPECT_EQ(10 - power(), 3);
  EXPECT_EQ(player->stamina, before);
  pool(2);
  EXPECT_FALSE(player->useEquipment(it));
  EXPECT_EQ(warnings, std::vector<std::string>{"Not enough power."});
  EXPECT_EQ(power(), 2);
}

TEST_F(PlayerUseEquipmentTest, AShortPoolRefusesWithTheStorageWarning) {
  auto drill = def("<item id='drill' slot='pickaxe' mine='2' power='4'><action id='equip'/></item>");
  rt::Ref<Item> it = item(drill);
  wear("pickaxe", it);
  pool(3);
  EXPECT_FALSE(player->canUseEquipment(it));
  EXPECT_FALSE(player->useEquipment(it));
  EXPECT_EQ(warnings, std::vector<std::string>{"Not enough power."});
  // A pool equal to the cost is enough, and the use may empty it.
  pool(4);
  EXPECT_TRUE(player->canUseEquipment(it));
  EXPECT_TRUE(player->useEquipment(it));
  EXPECT_EQ(power(), 0);
}

// The charm is neither worn nor accepted for wearing, so its use fails at the equip test. The
// sword is not worn either, which shows that being able to wear an item is sufficient.
TEST_F(PlayerUseEquipmentTest, AnItemNeitherWornNorWearableIsRefusedWithNoEquip) {
  auto charm = def("<item id='charm' slot='neck' defense='1'><action id='equip'/></item>");
  EXPECT_FALSE(player->useEquipment(item(charm)));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("cannot be equipped here."), std::string::npos) << warnings[0];
  auto sword = def("<item id='sword' slot='weapon' attack='1'><action id='equip'/></item>");
  EXPECT_TRUE(player->useEquipment(item(sword)));  // not worn, but it could be
}

TEST_F(PlayerUseEquipmentTest, UnderWaterWeaponsNeedTheirPermissionOtherItemsOnlyAPlainNo) {
  struct Case {
    const char* xml;
    bool dry, wet;
  } cases[] = {
      {"<item id='w1' slot='weapon' attack='1'/>", true, false},
      {"<item id='w2' slot='weapon' attack='1' underwater='true'/>", true, true},
      {"<item id='s1' slot='shield' defense='1'/>", true, false},
      {"<item id='h1' slot='head' defense='1'/>", true, true},
      {"<item id='h2' slot='head' defense='1' underwater='false'/>", true, false},
  };
  // The player must be in an area for the water level to reach it. Each item is then asked about
  // twice with only that level changed: 1000 leaves the player dry, 0 puts it in water.
  field->addObject(player);
  for (const Case& c : cases) {
    rt::Ref<Item> it = item(def(c.xml));
    field->waterLevel = 1000;
    EXPECT_EQ(player->canUseEquipment(it), c.dry) << c.xml;
    field->waterLevel = 0;
    EXPECT_EQ(player->canUseEquipment(it), c.wet) << c.xml;
  }
  field->removeObject(player);
}

}  // namespace
}  // namespace equiptest
