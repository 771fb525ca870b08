// Ammunition and weapons: "fire" finds the weapon of its group (worn weapon,
// worn shield, then the inventory) and fires it through the local player's
// sprite, or says which weapon it needs; "setProjectile" lists the
// ammunition that fits the weapon and stores the choice in the weapon's
// "p" parameter, which the default clears.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Action;
using mining::item::ItemInfo;

// Fixture for the choice of weapon and ammunition. Its player has just a weapon slot and a shield
// slot, so each test decides by what it wears or carries which weapon the ammunition finds.
class ActionWeaponsTest : public placementtest::PlacementFixture {
 protected:
  void SetUp() override {
    PlacementFixture::SetUp();
    ASSERT_TRUE(playertest::loadCoreTexts("item_tools.xml"));
    player = local(type("<slot id='weapon'/><slot id='shield'/>"));
    enter(picture({" ", "#"}));
    // Dialogue boxes and item lists are recorded in these static arrays, which the tests read.
    // They are made anew for each test and set back to null in TearDown, so no window carries over
    // into another test.
    mining::ui::DialogueBox::open = rt::make<rt::Array<rt::Ref<mining::ui::DialogueBox>>>();
    mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
    // The sling takes the whole sling_ammo group, and stone is its default. Stone and shot are
    // both in that group, which lets a test tell choosing the default from choosing something
    // else.
    item("<item id='sling' slot='weapon' durability='50' with='sling_ammo' projectile='stone'>"
         "<action id='setProjectile' name='load'/></item>");
    // A bow that is worn in the shield slot and found by its group: the arrow's "with" names
    // "bows", while stone and shot name the sling by its id. Both ways of matching are covered.
    item("<item id='hand_bow' slot='shield' durability='50' group='bows'/>");
    item("<item id='club' slot='weapon' durability='50'/>");
    item("<item id='stone' group='sling_ammo'><action id='fire' with='sling'/></item>");
    item("<item id='shot' group='sling_ammo'><action id='fire' with='sling'/></item>");
    item("<item id='arrow'><action id='fire' with='bows'/></item>");
    item("<item id='pebble'><action id='fire'/></item>");
  }
  void TearDown() override {
    mining::ui::DialogueBox::open = nullptr;
    mining::ui::ItemList::opened = nullptr;
    PlacementFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const std::string& text) { return playertest::defineItem(text); }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  bool use(const char* id, int32_t value = 0, const rt::String& name = rt::String(),
           const rt::Dynamic& holder = rt::Dynamic()) {
    rt::Ref<ItemInfo> info = def(id);
    // Takes the last of the item's actions, so the action under test has to be the last one in its
    // definition.
    return info->actionAt(info->actions->size() - 1)->use(player, info, value, name, rt::Dynamic(), holder);
  }
  // The value is the wear the item already has: 0 is new, and a value equal to its durability is
  // worn out.
  void wear(const char* id, int32_t value = 0) {
    player->equipment->equip(rt::make<mining::item::Item>(def(id), value, rt::String()), rt::Dynamic(player), true,
                             rt::String());
  }
  // The text of the newest dialogue box, or an empty string when none was opened.
  std::string said() {
    auto open = mining::ui::DialogueBox::open;
    return open->length() == 0 ? "" : open->get(open->length() - 1)->markup.std();
  }
};

TEST_F(ActionWeaponsTest, WithoutAUsableWeaponTheMessageNamesTheAmmunitionAndTheWeapon) {
  struct Case {
    const char* why;
    std::function<void()> arm;
    const char* ammo;
    bool message;
  } cases[] = {
      {"nothing fits", [] {}, "stone", true},
      {"a worn-out sling", [&] { wear("sling", 50); }, "stone", true},
      {"a sling in the inventory", [&] { player->inventory->addItems(def("sling"), 1); }, "stone", false},
      {"a bow worn as a shield beside a club", [&] { wear("club"), wear("hand_bow"); }, "arrow", false},
      {"a club alone", [&] { wear("club"); }, "arrow", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // All cases share one player, so both slots are emptied, slings left in the inventory are
    // removed and the list of boxes is replaced. Otherwise a weapon from an earlier case would
    // satisfy the next one.
    for (const char* slot : {"weapon", "shield"}) player->equipment->unequip(rt::String(slot), rt::Dynamic(player), false);
    // Adding a negative count removes items: with one sling held this adds -1, with none it adds
    // 0.
    player->inventory->addItems(def("sling"), -player->inventory->getItemCount(def("sling")));
    mining::ui::DialogueBox::open = rt::make<rt::Array<rt::Ref<mining::ui::DialogueBox>>>();
    c.arm();
    player->inventory->addItems(def(c.ammo), 1);
    // The use returns false whether or not a weapon is found, so the number of messages is what
    // tells the cases apart.
    EXPECT_FALSE(use(c.ammo));
    EXPECT_EQ(player->inventory->getItemCount(def(c.ammo)), 1);  // the dispatcher takes nothing
    EXPECT_EQ(mining::ui::DialogueBox::open->length(), c.message ? 1 : 0);
    player->inventory->addItems(def(c.ammo), -1);
  }
  use("stone", 0, rt::String("&Lucky"));
  // The ammunition is named with the custom name it was used under, the weapon by its plain
  // definition, since no particular weapon was found.
  EXPECT_EQ(said(), Action::itemLabel(def("stone"), 0, rt::String("&Lucky")).std() + " can only be fired with " +
                        Action::itemLabel(def("sling"), 0, rt::String()).std() + ".");
  EXPECT_NE(said().find("[color=770000]"), std::string::npos);
  // Without "with" there is no weapon to name.
  use("pebble");
  EXPECT_EQ(said(), Action::itemLabel(def("pebble"), 0, rt::String()).std() + " can only be fired with .");
}

TEST_F(ActionWeaponsTest, ChoosingAmmunitionStoresItAndTheDefaultClearsIt) {
  auto sling = def("sling");
  player->inventory->addItems(sling, 1);
  for (const char* id : {"stone", "shot", "arrow"}) player->inventory->addItems(def(id), 3);
  EXPECT_FALSE(use("sling"));
  ASSERT_EQ(mining::ui::ItemList::opened->length(), 1);
  auto list = mining::ui::ItemList::opened->get(0);
  EXPECT_EQ(list->inventory.get(), player->inventory.get());
  EXPECT_FALSE(list->includeCost);  // no purse can hold coins
  EXPECT_TRUE(player->hasStorage(rt::String("coins")));
  EXPECT_EQ(list->title->toString(), Action::fromXML(sling->getActionXml(rt::String("setProjectile")))->getName()->toString());
  // Runs the list's own filter on a definition. The arrow is in the inventory too but not in the
  // sling_ammo group, so the filter must refuse it.
  auto fits = [&](const char* id) { return rt::callFunction(rt::Dynamic(list->filter), {rt::Dynamic(def(id))}).toBool(); };
  EXPECT_TRUE(fits("stone"));
  EXPECT_TRUE(fits("shot"));
  EXPECT_FALSE(fits("arrow"));
  // Wraps an item the way the list passes a chosen row to onSelect: the inventory, the item, its
  // count, value and name.
  auto stack = [&](const char* id) {
    return rt::Dynamic(rt::make<mining::item::ItemParent>(player->inventory, def(id), 3, 0, rt::String()));
  };
  list->onSelect(stack("shot"));
  // The part before the "&" holds the parameters and the part after it the shown name, so "pshot&"
  // is ammunition shot with no custom name. The count of zero under the empty name shows that the
  // sling was renamed, not duplicated.
  EXPECT_EQ(player->inventory->getItemValueCount(sling, 0, rt::String("pshot&")), 1);
  EXPECT_EQ(player->inventory->getItemValueCount(sling, 0, rt::String()), 0);
  // The default ammunition removes the parameter, keeping the shown name.
  use("sling", 0, rt::String("pshot&"));
  // This is the second list, opened by the sling now named "pshot&". Stone is the sling's default,
  // so choosing it drops the parameter, and with no shown name either the whole name becomes empty
  // again.
  mining::ui::ItemList::opened->get(1)->onSelect(stack("stone"));
  EXPECT_EQ(player->inventory->getItemValueCount(sling, 0, rt::String()), 1);
  // Through a holder the holder's own item is renamed.
  auto held = rt::make<mining::item::InventoryValue>(rt::make<mining::item::Item>(sling, 0, rt::String("&Old")));
  // A second sling joins the plain one, under the same value and name as the item in the holder.
  // The change therefore has a matching stack to act on, and "&Old" becomes "pshot&Old" with the
  // shown name kept.
  player->inventory->addItems(sling, 1, 0, rt::String("&Old"));
  Action::setProjectile(rt::Dynamic(held), player, rt::Dynamic(rt::make<mining::item::Item>(def("shot"), 0, rt::String())));
  EXPECT_EQ(player->inventory->getItemValueCount(sling, 0, rt::String("pshot&Old")), 1);
  Action::setProjectile(rt::Dynamic(held), player, rt::Dynamic());  // nothing chosen: nothing changes
  EXPECT_EQ(player->inventory->getItemValueCount(sling, 0, rt::String("pshot&Old")), 1);
}

TEST_F(ActionWeaponsTest, WhileRidingTheListShowsTheVehiclesFullInventory) {
  auto cart = rt::make<mining::world::vehicle::Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<vehicle id='cart' health='10'/>")), rt::String(""))));
  // From here the player rides the cart. The sling is in the player's own inventory, yet the list
  // must offer the cart's full inventory.
  cart->setPlayer(player);
  player->inventory->addItems(def("sling"), 1);
  use("sling");
  ASSERT_EQ(mining::ui::ItemList::opened->length(), 1);
  EXPECT_EQ(mining::ui::ItemList::opened->get(0)->inventory.get(), cart->fullInventory.get());
  // The player leaves the cart before the last check, so the missing sling is looked for on the
  // player alone.
  cart->setPlayer(nullptr);
  // A weapon held nowhere opens nothing.
  player->inventory->addItems(def("sling"), -1);
  use("sling");
  EXPECT_EQ(mining::ui::ItemList::opened->length(), 1);
}

// The local player with its sprite: firing launches the weapon's shot with
// the used ammunition's projectile.
class ActionFireTest : public playercontrol::PlayerControlFixture {};

TEST_F(ActionFireTest, TheLocalPlayersSpriteFiresTheWeaponWithTheUsedAmmunition) {
  // The speeds differ on purpose: 4 for the weapon's projectile and 9 for the stone's. The shot's
  // speed thus tells which of the two definitions was used.
  def("<item id='test_sling' type='weapon' slot='weapon' range='5' durability='100' with='test_stone'>"
      "<projectile speed='4'/></item>");
  def("<item id='test_stone' type='ammo'><projectile speed='9'/><action id='fire' with='test_sling'/></item>");
  enter(ascii_area::AsciiArea{{"   ", "###"}}, 1, 0);
  equip("test_sling");
  auto stone = ItemInfo::_get(rt::String("test_stone"));
  me->inventory->addItems(stone, 5);
  auto fire = stone->actionAt(stone->actions->size() - 1);
  EXPECT_FALSE(fire->use(me, stone, 0, rt::String(), rt::Dynamic(), rt::Dynamic()));
  ASSERT_EQ(area->projectiles->length(), 1);
  rt::Ref<mining::world::Projectile> shot = area->projectiles->get(0);
  ASSERT_TRUE(shot);
  // The sign of dx depends on the way the player faces, which does not matter here, so its size is
  // compared.
  EXPECT_DOUBLE_EQ(std::fabs(shot->dx), 9);  // the stone's own projectile flies
  // A player that is not the game's own fires nothing.
  sprite->clearEquipment();
  sprite->equipComplete = nullptr;
  sprite->tracks = nullptr;
  app->player = nullptr;
  EXPECT_FALSE(fire->use(me, stone, 0, rt::String(), rt::Dynamic(), rt::Dynamic()));
  EXPECT_EQ(area->projectiles->length(), 1);
  // The fixture's player is the game's own again before the tear-down runs.
  app->player = me;
}

}  // namespace
