// Which item the player picks to mine, strike, fish and use with: candidates,
// ties, locked slots, modifiers, weapon ranking against a target and the item
// a use consumes.

#include <gtest/gtest.h>

#include "mining/support/EquipFixture.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "runtime/ClassBuilder.hpp"

namespace equiptest {

// A target whose attack power is attack + 10 * cut + 100 * spirit, or a
// fixed answer when `fixed` is set; it defends with `element`.
class Dummy : public mining::world::Object {
 public:
  RT_CLASS(Dummy)
  Dummy() = default;
  // Any negative number means "not set", so 0 remains usable as a fixed answer for a target that
  // cannot be hurt.
  int32_t fixed = -1;
  rt::Ref<mining::world::Element> element;
  // The weights keep the three inputs apart in the sum: attack 2, cut 1 and spirit 0 give 12. The
  // last two arguments are ignored.
  int32_t attackPower(const rt::Dynamic& a, const rt::Dynamic& c, const rt::Dynamic& s, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    return fixed >= 0 ? fixed : a.toInt() + 10 * c.toInt() + 100 * s.toInt();
  }
  rt::Ref<mining::world::Element> getDefenseElement() override { return element; }
};

}  // namespace equiptest

RT_REGISTER(equiptest::Dummy, "tests.equip.Dummy", mining::world::Object)
void equiptest::Dummy::__reflect(rt::ClassBuilder<equiptest::Dummy>& b) { b.ctor<>(); }

namespace equiptest {
namespace {

using mining::item::Item;
using mining::item::ItemInfo;

// Holds the pickaxes and tools shared by several tests, defined anew before each one. Weapons and
// rods that matter to one test are defined there.
class PlayerToolChoiceTest : public EquipFixture {
 protected:
  void SetUp() override {
    EquipFixture::SetUp();
    // Adds 1 to mine, attack, fishing and range of an item whose custom name contains "mkeen&": a
    // pick3 with it mines with 4. The range makes a melee weapon a ranged one.
    def("<item id='keen' type='material'><modifiers mine='1' attack='1' fishing='1' range='1'/></item>");
    pick2 = def("<item id='pick2' slot='pickaxe' mine='2' breakPower='1.5'><action id='equip'/></item>");
    pick3 = def("<item id='pick3' slot='pickaxe' mine='3'><action id='equip'/></item>");
    pick3b = def("<item id='pick3b' slot='pickaxe' mine='3'><action id='equip'/></item>");
    drill = def("<item id='drill' slot='tool' mine='9'><action id='equip'/></item>");
    // Cannot be taken off, which locks its slot. With mine 0 it is also useless as a pickaxe, so a
    // locked slot can lead to no pickaxe at all.
    cursed = def("<item id='cursed' slot='pickaxe' mine='0' unequip='false'><action id='equip'/></item>");
  }
  // The chosen pickaxe, held here: a held one may be a fresh stack that only
  // the answer keeps alive.
  static rt::Ref<Item> pickedPickaxe(const rt::Ref<mining::Player>& p) { return p->getPickaxe().as<Item>(); }
  rt::Ref<ItemInfo> pick2, pick3, pick3b, drill, cursed;
};

TEST_F(PlayerToolChoiceTest, PickaxeIsTheBestMineInItsSlotWornWinsTiesALockedSlotDecidesAlone) {
  // With the modifier a held pick3b has 3 + 1 = 4 and beats a worn 3, while a worn pick2 only
  // reaches 2 + 1 = 3 and wins as the tied worn item.
  struct Case {
    const char* why;
    rt::Ref<ItemInfo> worn;
    const char* wornName;
    rt::Ref<ItemInfo> held;
    const char* heldName;
    bool locked;      // checkUnequip
    int expected;     // 0 none, 1 the worn item, 2 the held one
  } cases[] = {
      {"nothing at all", nullptr, nullptr, nullptr, nullptr, true, 0},
      {"equal mine: the worn one", pick3, nullptr, pick3b, nullptr, true, 1},
      {"the held one is stronger", pick2, nullptr, pick3, nullptr, true, 2},
      {"a modifier lifts the held one", pick3, nullptr, pick3b, "mkeen&", true, 2},
      {"a modifier ties: the worn one", pick2, "mkeen&", pick3, nullptr, true, 1},
      {"another slot's tool is never chosen", nullptr, nullptr, drill, nullptr, true, 0},
      {"a locked tool of mine 0 gives none", cursed, nullptr, pick3, nullptr, true, 0},
      {"without the unequip rule the slot is not locked", cursed, nullptr, pick3, nullptr, false, 2},
  };
  for (const Case& c : cases) {
    // Each case starts over, so that items worn or held in an earlier case are not candidates
    // here.
    fresh();
    player->equipment->checkUnequip = c.locked;
    rt::Ref<Item> worn = c.worn ? item(c.worn, c.wornName) : nullptr;
    if (worn) wear("pickaxe", worn);
    if (c.held) give(c.held, 1, c.heldName);
    rt::Ref<Item> got = pickedPickaxe(player);
    if (c.expected == 0) { EXPECT_EQ(got.get(), nullptr) << c.why; }
    if (c.expected == 1) { EXPECT_EQ(got.get(), worn.get()) << c.why; }
    // A held item is recognised by its definition, since the answer may be a new stack object. The
    // worn item is compared by identity.
    if (c.expected == 2) { EXPECT_TRUE(got && got->info.get() == c.held.get() && got.get() != worn.get()) << c.why; }
  }
}

TEST_F(PlayerToolChoiceTest, BetweenHeldPickaxesTheFirstYieldedWins) {
  give(pick3, 1);
  give(pick3b, 1);
  // The test does not assume an inventory order. It asks the same iterator for its first item and
  // expects that one, because an equal mine value must not replace an earlier candidate.
  rt::Dynamic it = player->_getEquipment();
  rt::Ref<Item> first = rt::Reflect::callField(it, rt::Atom("next"), {}).as<Item>();
  ASSERT_TRUE(first);
  EXPECT_EQ(player->getPickaxe().as<Item>()->info.get(), first->info.get());
}

TEST_F(PlayerToolChoiceTest, MineAndBreakPower) {
  EXPECT_EQ(player->getMine(), 0);
  wear("pickaxe", item(pick2, "mkeen&"));
  // The pick's own 2 plus 1 from the modifier. Break power has no such bonus and stays 1.5.
  EXPECT_EQ(player->getMine(), 3);
  auto e = rt::as<mining::item::Equipment>(pick2);
  EXPECT_DOUBLE_EQ(player->getBreakPower(e, false), 1.5);
  // No familiar summoned: the flag changes nothing.
  EXPECT_DOUBLE_EQ(player->getBreakPower(e, true), 1.5);
}

TEST_F(PlayerToolChoiceTest, SortPowerAdjustsForElementsAndNeverGoesNegative) {
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  auto ice = rt::make<mining::world::Element>(rt::String("ice"));
  auto stone = rt::make<mining::world::Element>(rt::String("stone"));
  // The strong side is recorded on the attacking element, the weak side on the defending one: fire
  // is critical against ice, and stone resists fire.
  fire->critical->set(rt::String("ice"), true);
  stone->resists->set(rt::String("fire"), true);
  auto target = rt::make<Dummy>();
  struct Case {
    int32_t power;
    rt::Ref<mining::world::Element> attack, defence;
    const char* name;
    int32_t expected;
  } cases[] = {
      {5, nullptr, nullptr, nullptr, 5},  {5, fire, ice, nullptr, 6},     {5, fire, stone, nullptr, 4},
      {1, fire, stone, nullptr, 0},       {0, fire, ice, nullptr, 0},     {5, ice, stone, nullptr, 5},
      {5, nullptr, nullptr, "uarrow&Bow", 0},
  };
  for (const Case& c : cases) {
    target->fixed = c.power;
    target->element = c.defence;
    EXPECT_EQ(mining::Player::getSortAttackPower(target, 1, 0, 0, c.attack, true,
                                                 c.name ? rt::String(c.name) : rt::String()),
              c.expected)
        << c.power << " " << (c.attack ? c.attack->id.std() : "-") << " " << (c.defence ? c.defence->id.std() : "-");
  }
}

TEST_F(PlayerToolChoiceTest, MeleeWeaponRanksByScoreSkipsRangedAndDrainingWeaponsScoreAThirtySecond) {
  auto sword = def("<item id='sword' slot='weapon' attack='2' range='0'><action id='equip'/></item>");
  auto leech = def("<item id='leech' slot='weapon' attack='40' hpSteal='-1'><action id='equip'/></item>");
  auto leechShot = def(
      "<item id='leechshot' slot='weapon' attack='30'><action id='equip'/><projectile id='x' hpSteal='-1'/></item>");
  auto spear = def("<item id='spear' slot='weapon' attack='90' range='1'><action id='equip'/></item>");
  auto club = def("<item id='club' slot='weapon' attack='90'/>");  // no equip action
  auto axe = def("<item id='axe' slot='tool' attack='90'><action id='equip'/></item>");
  auto target = rt::make<Dummy>();
  EXPECT_EQ(player->getMeleeWeapon(target), nullptr);
  // Only the two draining weapons can be chosen: the spear has range, the club lacks the equip
  // action and the axe belongs to another slot. Draining counts on the projectile too, so they
  // score 40 / 32 = 1.25 and 30 / 32, about 0.94.
  for (const auto& d : {leech, leechShot, spear, club, axe}) give(d, 1);
  EXPECT_EQ(player->getMeleeWeapon(target)->info.get(), leech.get());  // 40 / 32 beats nothing
  give(sword, 1);
  EXPECT_EQ(player->getMeleeWeapon(target)->info.get(), sword.get());  // 2 beats 1.25
  give(sword, 1, "mkeen&");  // range 1 through its modifier: skipped
  // The modified sword would have attack 3 and outrank the plain one. Getting an item with no
  // custom name shows that its range ruled it out.
  EXPECT_EQ(player->getMeleeWeapon(target)->getCustomName().isNull(), true);
  // When every weapon has power 0 against the target, none is chosen, not even the first found.
  target->fixed = 0;
  EXPECT_EQ(player->getMeleeWeapon(target), nullptr);
}

TEST_F(PlayerToolChoiceTest, ALockedWeaponSlotDecidesMeleeAndFishing) {
  auto knife = def("<item id='knife' slot='weapon' attack='3' unequip='false'><action id='equip'/></item>");
  auto rod = def("<item id='rod' slot='weapon' fishing='2'><action id='equip'/></item>");
  auto target = rt::make<Dummy>();
  give(rod, 1);
  // With the weapon slot empty the held rod is found. This shows that the null further down comes
  // from the locked knife.
  EXPECT_EQ(player->getFishingRod()->info.get(), rod.get());
  rt::Ref<Item> held = item(knife);
  wear("weapon", held);
  EXPECT_EQ(player->getMeleeWeapon(target).get(), held.get());
  EXPECT_EQ(player->getFishingRod(), nullptr);  // the knife does not fish, the rod is not looked at
}

TEST_F(PlayerToolChoiceTest, FishingRodTakesTheBestUsableRod) {
  auto rod2 = def("<item id='rod2' slot='weapon' fishing='2'><action id='equip'/></item>");
  auto rod5 = def("<item id='rod5' slot='weapon' fishing='5' durability='10'><action id='equip'/></item>");
  auto net = def("<item id='net' slot='tool' fishing='9'><action id='equip'/></item>");
  give(net, 1);
  // The net has the highest fishing value but sits in the tool slot, so it is never a rod.
  EXPECT_EQ(player->getFishingRod(), nullptr);
  give(rod2, 1);
  player->inventory->addItems(rod5, 1, 10);  // worn out: not usable
  EXPECT_EQ(player->getFishingRod()->info.get(), rod2.get());
  // Value 3 of a durability of 10 leaves this one usable, and its fishing of 5 beats 2.
  player->inventory->addItems(rod5, 1, 3);
  EXPECT_EQ(player->getFishingRod()->info.get(), rod5.get());
}

TEST_F(PlayerToolChoiceTest, UseItemIsTheItemItselfOrWhatItNeedsWarningOnlyWhenAsked) {
  auto bolt = def("<item id='bolt' slot='quiver' cost='1'><action id='equip'/></item>");
  auto caster = def("<item id='caster' slot='weapon' attack='1'><action id='equip'/></item>");
  rt::Ref<Item> plain = item(caster);
  // Without a "u" part in its name an item uses itself, and no item gives no answer, even when
  // warnings are asked for.
  EXPECT_EQ(player->getUseItem(plain, true).get(), plain.get());
  EXPECT_EQ(player->getUseItem(nullptr, true), nullptr);
  // The "ubolt&" in the name makes each use need a bolt, which the player does not have yet.
  rt::Ref<Item> needing = item(caster, "ubolt&");
  // Both calls find nothing. The silent one comes first, so the single warning counted below
  // belongs to the second.
  EXPECT_EQ(player->getUseItem(needing, false), nullptr);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(player->getUseItem(needing, true), nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("needs"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("[color=ff2222]"), std::string::npos) << warnings[0];
  give(bolt, 2);
  // Once bolts are held, the answer is the bolt and not the weapon that needs it.
  rt::Ref<Item> got = player->getUseItem(needing, true);
  EXPECT_TRUE(got && got->info.get() == bolt.get());
  // A name that asks for an undefined item does not block the use: an item still comes back, and
  // the unknown id is logged.
  EXPECT_EQ(player->getUseItem(item(caster, "unothing_here&"), false).get() != nullptr, true);
  EXPECT_TRUE(loggedLine("No Item found: nothing_here"));
}

}  // namespace
}  // namespace equiptest
