// The player's hotkeys (item and outfit slots, their text form, using them
// on foot and in a vehicle) and the script-facing item selection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/EquipmentSlot.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Use.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/Trace.hpp"

namespace {

using mining::Player;
using mining::item::Item;
using mining::item::ItemInfo;

// The trace hook is a plain function and cannot reach the fixture, so the captured lines live in a
// static list. It outlasts a single test and therefore has to be cleared before each check that
// depends on it.
std::vector<std::string>& traces() {
  static std::vector<std::string> lines;
  return lines;
}
void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { traces().push_back(v.toString().std()); }

// A player with a head, a body and a hand slot; a helmet, two suits and a
// glove that are equipped by their action, a torch with a use action,
// scrap that repairs a cart and coal that fuels it.
class PlayerHotkeysTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    traces().clear();
    // The former hook is kept and put back in TearDown, so other tests get their trace output
    // again.
    previous_ = rt::Trace::setFunction(&captureTrace);
    // While this list exists the item actions note their uses in it. That lets a test see which
    // item was used, and TearDown sets it back to null.
    mining::item::Action::uses = rt::make<rt::Array<rt::Ref<mining::item::Use>>>();
    // A category of its own: no action comes from the category.
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String(R"(<itemtype id="gear"/>)")));
    // The action decides how each item behaves under a hotkey: equip changes a slot, light is
    // noted as a use, and coal and rock have no action at all.
    for (const char* xml : {
             R"(<item id="helm" type="gear" slot="head" action="equip"/>)",
             R"(<item id="suit" type="gear" slot="body" action="equip"/>)",
             R"(<item id="suit2" type="gear" slot="body" action="equip"/>)",
             R"(<item id="glove" type="gear" slot="hand" action="equip"/>)",
             R"(<item id="torch" type="gear" action="light"/>)",
             R"(<item id="scrap" type="gear" action="light"/>)",
             R"(<item id="coal" type="gear"/>)",
             R"(<item id="rock" type="gear"/>)",
         })
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
    p = local(type(R"(<slot id="head"/><slot id="body"/><slot id="hand"/>)"));
    // Slot numbers are kept in the order of the events, since one call can announce two slots.
    // Tests clear the list before the call they want to measure.
    p->addEventListener(Player::HOTKEY_CHANGED, rt::fn([this](rt::Ref<rt::Event> e) {
      changed.push_back(rt::as<orvexfl::events::IntEvent>(e)->value);
    }));
  }
  void TearDown() override {
    mining::item::Action::uses = nullptr;
    // A static switch that some tests turn off. Without this line the setting would carry over
    // into whichever test runs next.
    Player::HOTKEY_SWITCH = true;
    p = nullptr;
    rt::Trace::setFunction(previous_);
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  static rt::Ref<Item> item(const char* id, const char* name = nullptr, int32_t value = 0) {
    // A missing name is passed as a null string, not as an empty one.
    return rt::make<Item>(def(id), value, name ? rt::String(name) : rt::String());
  }
  // Gives "-" for a missing list, an index past its end and an unset slot alike, so a test that
  // cares about the difference must look at the list's length.
  std::string slot(int32_t i) {
    if (!p->hotkeys || i >= p->hotkeys->length()) return "-";
    const rt::String s = p->hotkeys->get(i);
    return s.isNull() ? "-" : s.std();
  }
  // Writes the item straight into the slot without taking it from the inventory. The item is then
  // worn but not held, a difference several hotkey tests rely on.
  void wear(const char* slotId, const char* id) { p->equipment->get(rt::String(slotId))->set(rt::Dynamic(item(id))); }
  std::string worn(const char* slotId) {
    rt::Ref<Item> it = p->equipment->getItem(rt::String(slotId));
    return it ? it->info->id.std() : "-";
  }
  static bool traced(const std::string& text) {
    for (const std::string& l : traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  rt::Ref<Player> p;
  std::vector<int32_t> changed;
  rt::TraceFn previous_ = nullptr;
};

// A code is the item's id, then a bar and the parameters from its name. For "mruby,pfire&My torch"
// the part before the & is kept and the display name dropped, so decoding gives "mruby,pfire&". A
// name without parameters leaves the bare id.
TEST_F(PlayerHotkeysTest, ItemsEncodeTheirParametersOnlyAndDecodeToTheSameParameters) {
  struct Case {
    const char* id;
    const char* name;
    const char* code;
    const char* decodedName;
  };
  const Case cases[] = {
      {"torch", nullptr, "torch", nullptr},
      {"torch", "mruby,pfire&My torch", "torch|mruby,pfire", "mruby,pfire&"},
      {"torch", "&My torch", "torch", nullptr},  // no parameters
      {"torch", "My torch", "torch", nullptr},   // a display name alone
  };
  for (const Case& c : cases) {
    const rt::String code = p->itemToHotkey(item(c.id, c.name));
    EXPECT_EQ(code.std(), c.code) << (c.name ? c.name : "(none)");
    rt::Ref<Item> back = p->hotkeyToItem(code);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->info, def(c.id));
    // The code has no room for the item's value, so a decoded item starts at 0 and serves as a
    // description of what to look for, not as the item once held.
    EXPECT_EQ(back->value, 0);
    const rt::String n = back->getCustomName();
    EXPECT_EQ(n.isNull() ? std::string("(none)") : n.std(), c.decodedName ? c.decodedName : "(none)");
  }
  EXPECT_TRUE(p->itemToHotkey(nullptr).isNull());
  traces().clear();
  // An unknown id gives null without a trace line, unlike selectItem, which reports it.
  EXPECT_FALSE(p->hotkeyToItem(rt::String("nothing|x")));
  EXPECT_FALSE(traced("No Item found"));  // silently
}

// setHotkey moves an item: writing it to slot 5 empties slot 2, and both are announced, the
// written slot first. The list grows just far enough, so slot 5 needs length 6 and slot 10 needs
// 11, with the gap left unset.
TEST_F(PlayerHotkeysTest, AnItemSitsInOneSlotAndTheListGrowsToTheSlotWritten) {
  p->setHotkey(2, item("torch"));
  EXPECT_EQ(changed, (std::vector<int32_t>{2}));
  EXPECT_EQ(p->hotkeys->length(), 3);
  changed.clear();
  p->setHotkey(5, item("torch"));
  EXPECT_EQ(changed, (std::vector<int32_t>{5, 2}));
  EXPECT_EQ(slot(2), "-");
  EXPECT_EQ(slot(5), "torch");
  changed.clear();
  // Writing the same content again must stay silent; the announcement stands for a real change,
  // not for a call.
  p->setHotkey(5, item("torch"));  // unchanged: nothing announced
  p->_setHotkey(5, rt::String("torch"));
  EXPECT_TRUE(changed.empty());
  p->setHotkey(10, item("rock"));
  EXPECT_EQ(p->hotkeys->length(), 11);
  EXPECT_EQ(slot(8), "-");
  EXPECT_FALSE(p->getHotkey(8));
  EXPECT_FALSE(p->getHotkey(40));
  changed.clear();
  // Null clears the one slot and does not search for other slots to empty, so the torch in slot 5
  // stays.
  p->setHotkey(10, nullptr);  // clears only that slot
  EXPECT_EQ(changed, (std::vector<int32_t>{10}));
  EXPECT_EQ(slot(5), "torch");
  // _setHotkey stores text as it stands and leaves other slots alone.
  p->_setHotkey(1, rt::String("torch"));
  EXPECT_EQ(slot(1), "torch");
  EXPECT_EQ(slot(5), "torch");
  // The comma operator stores the outfit text first and then reads it back. Parts are split at the
  // &, and the unknown id in the middle is skipped, which leaves two items out of three.
  rt::Ref<rt::Array<rt::Ref<Item>>> outfit = (p->_setHotkey(0, rt::String("helm&nothing&suit")), p->getHotkey(0));
  ASSERT_TRUE(outfit);
  ASSERT_EQ(outfit->length(), 2);
  EXPECT_EQ(outfit->get(1)->info, def("suit"));
}

// Refusal is complete: the list does not grow, no event is sent, and using or reading such a slot
// gives false or null instead of failing.
TEST_F(PlayerHotkeysTest, SlotIndexesOutsideWhatTheRecordCountsAreRefused) {
  // Covers below zero, the first index past the limit and one far beyond it.
  for (int32_t bad : {-1, 255, 1000}) {
    traces().clear();
    p->setHotkey(bad, item("torch"));
    p->_setHotkey(bad, rt::String("torch"));
    EXPECT_TRUE(changed.empty()) << bad;
    EXPECT_EQ(p->hotkeys->length(), 0) << bad;
    EXPECT_TRUE(traced("Hotkey index out of range: " + std::to_string(bad))) << bad;
    EXPECT_EQ(p->useHotkey(bad), rt::Dynamic(false));
    EXPECT_FALSE(p->getHotkey(bad));
  }
  // MAX_HOTKEY is the last index allowed. Writing it makes the list one entry longer than the
  // index, which gives the 255.
  p->setHotkey(Player::MAX_HOTKEY, item("torch"));
  EXPECT_EQ(p->hotkeys->length(), 255);  // the most a record's u8 count holds
}

// Two torches carry the parameter pfire with values 3 and 7, and a plain one has 9. The code
// "torch|pfire" picks 7, so the parameters narrow the choice before the value decides, and the
// plain code picks 9. The display name Hot is not part of the match.
TEST_F(PlayerHotkeysTest, AHotkeyUsesTheBestHeldItemOfItsParameters) {
  p->inventory->addItems(def("torch"), 1, 3, rt::String("pfire&Hot"));
  p->inventory->addItems(def("torch"), 1, 7, rt::String("pfire&Hot"));
  p->inventory->addItems(def("torch"), 1, 9, rt::String());
  p->_setHotkey(0, rt::String("torch|pfire"));
  p->_setHotkey(1, rt::String("torch"));
  p->_setHotkey(2, rt::String("rock"));
  p->_setHotkey(3, rt::String("nothing"));
  EXPECT_EQ(p->useHotkey(0), rt::Dynamic(false));  // the interim action reports nothing used up
  ASSERT_EQ(mining::item::Action::uses->length(), 1);
  EXPECT_EQ(mining::item::Action::uses->get(0)->value, 7);
  p->useHotkey(1);
  ASSERT_EQ(mining::item::Action::uses->length(), 2);
  EXPECT_EQ(mining::item::Action::uses->get(1)->value, 9);
  // Each of these ends in a plain false: a known item that is not held, an id without a
  // definition, and a slot that was never written.
  for (int32_t i : {2, 3, 4}) EXPECT_EQ(p->useHotkey(i), rt::Dynamic(false)) << i;  // not held, no item, no slot
  EXPECT_EQ(mining::item::Action::uses->length(), 2);
  // An equipped item of which no copy is left does nothing.
  wear("head", "helm");
  // The helmet was put straight into its slot, so the inventory has no copy of it for the hotkey
  // to find.
  p->_setHotkey(5, rt::String("helm"));
  EXPECT_EQ(p->useHotkey(5), rt::Dynamic(false));
  EXPECT_EQ(mining::item::Action::uses->length(), 2);
}

// With HOTKEY_SWITCH on, the key that put on suit2 afterwards holds suit, so a second press can
// swap back. With it off, the key keeps its text and nothing is announced.
TEST_F(PlayerHotkeysTest, AnEquipThroughAHotkeySwitchesTheSlotToWhatItReplaced) {
  for (bool sw : {true, false}) {
    Player::HOTKEY_SWITCH = sw;
    // Set anew in each round, so that suit is what gets replaced whatever the round before left in
    // the slot.
    wear("body", "suit");
    p->inventory->addItems(def("suit2"), 1);
    p->_setHotkey(0, rt::String("suit2"));
    // Clears what writing the hotkey announced, so the count below belongs to the key press alone.
    changed.clear();
    p->useHotkey(0);
    EXPECT_EQ(slot(0), sw ? "suit" : "suit2");
    EXPECT_EQ(changed.size(), sw ? 1u : 0u);
    p->inventory->addItems(def("suit2"), -1);
  }
}

// An outfit is handled part by part. The suit is held and goes on the empty body, the glove is not
// held and stays as it is, and the unknown id is skipped. The hotkey then takes up what the slots
// of its parts held before.
TEST_F(PlayerHotkeysTest, AnOutfitEquipsTheHeldPartsAndNamesWhatWasTakenOff) {
  wear("head", "helm");
  wear("hand", "glove");
  p->inventory->addItems(def("suit"), 1);
  // The helmet is worn, not held; the suit is held; a glove is worn but not held.
  p->_setHotkey(3, rt::String("suit&glove&nothing"));
  // One part that could be put on is enough for the press to count as used.
  EXPECT_EQ(p->useHotkey(3), rt::Dynamic(true));
  EXPECT_EQ(worn("body"), "suit");
  EXPECT_EQ(worn("hand"), "glove");
  EXPECT_EQ(slot(3), "glove");  // the empty body slot gives no code; the glove is what the hand held
  EXPECT_TRUE(mining::item::Action::uses->length() == 0);  // actions are not consulted

  Player::HOTKEY_SWITCH = false;
  p->_setHotkey(4, rt::String("suit2&helm"));
  p->useHotkey(4);
  // With the switch off the outfit text stays exactly as written, including the part that is not
  // held.
  EXPECT_EQ(slot(4), "suit2&helm");
}

// The second argument is the text gathered so far, which is how an outfit builds up its
// replacement code. A new code goes in front, joined with &, so "helm" becomes "suit&helm". With
// nothing gathered and nothing worn the result is null, not an empty string.
TEST_F(PlayerHotkeysTest, ReplacedSlotsCountACodeInsideALongerOneAsPresent) {
  wear("body", "suit");
  EXPECT_EQ(p->getReplacedSlots(def("suit2"), rt::String()).std(), "suit");
  EXPECT_EQ(p->getReplacedSlots(def("suit2"), rt::String("helm")).std(), "suit&helm");
  EXPECT_EQ(p->getReplacedSlots(def("suit2"), rt::String("suit2")).std(), "suit2");  // "suit" is inside "suit2"
  EXPECT_EQ(p->getReplacedSlots(def("rock"), rt::String("x")).std(), "x");            // no slot for it
  EXPECT_TRUE(p->getReplacedSlots(def("glove"), rt::String()).isNull());             // the hand is empty
}

// While riding, a hotkey first of all serves the vehicle. A repair item restores health and a fuel
// item fills the tank, each capped at the vehicle's maximum, and a copy is used up just when it
// had an effect.
TEST_F(PlayerHotkeysTest, RidingARepairOrFuelItemGoesIntoTheVehicle) {
  auto vinfo = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<vehicle id="cart" health="40" fuel="100" useBatteries="false">)"
                                       R"(<repair id="scrap" value="15"/><fuel id="coal" fuel="30"/></vehicle>)")),
      rt::String("")));
  auto cart = rt::make<mining::world::vehicle::Vehicle>(vinfo);
  // Seats the player, which is what sends the key presses to the cart.
  cart->setPlayer(p);
  p->inventory->addItems(def("scrap"), 2);
  p->inventory->addItems(def("coal"), 5);
  p->_setHotkey(0, rt::String("scrap"));
  p->_setHotkey(1, rt::String("coal"));
  struct Step {
    int32_t key;
    int32_t health, fuel;  // before the press
    bool used;
    int32_t healthAfter, fuelAfter, scrap, coal;
  };
  // Repair gives 15 and coal 30. Health 30 would become 45 and is cut to 40; fuel 90 would become
  // 120 and is cut to 100. The item counts carry over from row to row, so the order of the rows
  // matters.
  const Step steps[] = {
      {0, 40, 0, false, 40, 0, 2, 5},     // full health: neither used nor consumed
      {0, 30, 0, true, 40, 0, 1, 5},      // repaired, never past the maximum
      {1, 40, 0, true, 40, 30, 1, 4},     // fuelled
      {1, 40, 90, true, 40, 100, 1, 3},   // up to the capacity
      {1, 40, 100, false, 40, 100, 1, 3}, // full tank
  };
  for (const Step& s : steps) {
    // Health and fuel are set before each press, so just the inventory carries over between steps.
    cart->health = s.health;
    cart->fuel = s.fuel;
    EXPECT_EQ(p->useHotkey(s.key).toBool(), s.used) << s.key << " " << s.health << " " << s.fuel;
    EXPECT_EQ(cart->health, s.healthAfter);
    EXPECT_EQ(cart->fuel, s.fuelAfter);
    EXPECT_EQ(p->inventory->getItemCount(def("scrap")), s.scrap);
    EXPECT_EQ(p->inventory->getItemCount(def("coal")), s.coal);
  }
  // Not used any other way while riding: the scrap's own action never runs.
  EXPECT_EQ(mining::item::Action::uses->length(), 0);
  // On foot the same item is used by its action.
  cart->setPlayer(nullptr);
  // One scrap is left after the repairs, enough for its own action to run now that nobody rides
  // the cart.
  p->useHotkey(0);
  EXPECT_EQ(mining::item::Action::uses->length(), 1);
}

// Whether a vehicle burns fuel depends on its definition: a fuel element is enough for yes, and
// the capacity attribute alone is not.
TEST_F(PlayerHotkeysTest, ACartWithoutFuelElementsOrBatteriesOffTakesNoFuel) {
  auto vinfo = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<vehicle id="cart" health="40" fuel="100"><fuel id="coal" fuel="30"/></vehicle>)")),
      rt::String("")));
  EXPECT_TRUE(rt::make<mining::world::vehicle::Vehicle>(vinfo)->burnsFuel());  // a "fuel" element
  auto plain = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<vehicle id="cart2" health="40" fuel="100"/>)")), rt::String("")));
  auto cart = rt::make<mining::world::vehicle::Vehicle>(plain);
  EXPECT_FALSE(cart->burnsFuel());
  // addFuel keeps the level between 0 and the capacity in both directions, even for a vehicle that
  // burns none.
  cart->addFuel(500);
  EXPECT_EQ(cart->fuel, 100);
  cart->addFuel(-500);
  EXPECT_EQ(cart->fuel, 0);
}

// The result is a reference to a place and not the item itself: an equipment slot for something
// worn, an inventory value for something held. Both give the item through getItem, so a script can
// treat them alike.
TEST_F(PlayerHotkeysTest, SelectingAnItemGivesTheSlotOfAnEquippedOneElseAHeldOne) {
  wear("head", "helm");
  p->inventory->addItems(def("torch"), 2, 4, rt::String());
  rt::Dynamic eq = p->selectItem(rt::String("helm"));
  rt::Ref<mining::item::EquipmentSlot> slotRef = eq.as<mining::item::EquipmentSlot>();
  ASSERT_TRUE(slotRef);
  EXPECT_EQ(slotRef->getItem(rt::Dynamic(p))->info, def("helm"));
  rt::Ref<mining::item::InventoryValue> heldRef = p->selectItem(rt::String("torch")).as<mining::item::InventoryValue>();
  ASSERT_TRUE(heldRef);
  EXPECT_EQ(heldRef->getItem(rt::Dynamic(p))->value, 4);
  // The rock is defined but neither worn nor held, so the answer is a silent null. The unknown id
  // below gives null as well, but with a trace line.
  EXPECT_TRUE(p->selectItem(rt::String("rock")).isNull());
  traces().clear();
  EXPECT_TRUE(p->selectItem(rt::String("nothing")).isNull());
  EXPECT_TRUE(traced("No Item found: nothing"));
}

}  // namespace

namespace {

// Writes the player with its longest possible hotkey list and reads it into another one. The
// length of 255 just fits the one-byte count, and a slot between two used ones comes back as null,
// not as empty text.
TEST_F(PlayerHotkeysTest, TheHighestSlotStillFitsTheRecordAndReadsBack) {
  p->setHotkey(Player::MAX_HOTKEY, item("torch", "pfire&Hot"));
  // Written after the last slot, so the list already has its full length and this fills a gap
  // inside it.
  p->setHotkey(3, item("rock"));
  auto out = rt::make<rt::io::BytesOutput>();
  p->write(out);
  // The reading player gets a type with the same three slots as the one that was written.
  rt::Ref<Player> back = remote(type(R"(<slot id="head"/><slot id="body"/><slot id="hand"/>)"));
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  ASSERT_EQ(back->hotkeys->length(), 255);
  EXPECT_EQ(back->hotkeys->get(Player::MAX_HOTKEY).std(), "torch|pfire");
  EXPECT_EQ(back->hotkeys->get(3).std(), "rock");
  EXPECT_TRUE(back->hotkeys->get(4).isNull());
}

}  // namespace
