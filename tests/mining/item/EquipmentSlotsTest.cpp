/*
 * Puts a player's equipment slots through equipping, removal, forced changes, refusals and
 * listener events. The fixture starts the app, makes a test owner the app's player, hands it slots
 * read from XML and then loads the item definitions the tests name. Each test changes the slots
 * and then looks at up to three places: the slot cells, the inventory counts and the owner's log,
 * which collects ability changes, handler notes and warnings. The checked equip and unequip move
 * items between inventory and slots, while forceEquip leaves the inventory alone, so tests of the
 * checked path stock the inventory first.
 */
#include "mining/item/EquipmentSlots.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemIterator.hpp"
#include "mining/item/support/SlotsOwner.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using mining::item::EquipmentSlots;
using mining::item::Item;
using mining::item::ItemInfo;
using minetest::ids;
using model_test::view;

namespace {

// Plain std::string copies let a whole list be compared and printed in one assertion.
std::vector<std::string> strings(const rt::Ref<rt::Array<rt::String>>& a) {
  std::vector<std::string> out;
  for (const rt::String& s : a->items()) out.push_back(s.std());
  return out;
}

// A local player's slots "body", "legs", "hand" and "ring" (flagged), and
// item definitions: a suit that also occupies the legs, trousers, a glove,
// a cursed ring that cannot be taken off.
class EquipmentSlotsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    // The app has to be running before the owner can be set as its player two lines below.
    start();
    owner = rt::make<minetest::SlotsOwner>();
    app->player = owner;
    auto type = rt::Xml::parseElement(rt::String(
        R"(<player><slot id="body" priority="3"/><slot id="legs" priority="2"/><slot id="hand" priority="1"/>)"
        R"(<slot id="ring" flag="ringbearer"/></player>)"));
    // The null second argument means that no list of vanity slots is collected; the slot order
    // test passes one.
    slots = EquipmentSlots::fromXML(rt::Dynamic(type), nullptr);
    owner->equipment = slots;
    // One definition covers every trace an item leaves when worn: the extra slot marks "legs", the
    // ability logs "+swim" or "-swim", and the two handlers log "on:suit" and "off:suit".
    ItemInfo::loadItem(view(R"(<item id="suit" slot="body"><use slot="legs"/><ability id="swim" hotkey="1"/>)"
                            R"(<onEquip><action>object.note('on:suit')</action></onEquip>)"
                            R"(<onUnequip><action>object.note('off:suit')</action></onUnequip></item>)"));
    ItemInfo::loadItem(view(R"(<item id="trousers" slot="legs"/>)"));
    ItemInfo::loadItem(view(R"(<item id="glove" slot="hand"/>)"));
    // unequip="false" only matters once the ring is worn; putting it on is held back by the slot's
    // flag instead.
    ItemInfo::loadItem(view(R"(<item id="cursed" slot="ring" unequip="false"/>)"));
  }
  void TearDown() override {
    owner = nullptr;
    slots = nullptr;
    MainFixture::TearDown();
  }
  // Builds a loose item that is not in the inventory. A test of the checked equip must also call
  // give, or nothing is equipped.
  static rt::Ref<Item> item(const char* id, int32_t value = 0, const rt::String& name = rt::String()) {
    return rt::make<Item>(ItemInfo::get(rt::String(id)), value, name);
  }
  int32_t held(const char* id) { return owner->inventory->getItemCount(ItemInfo::get(rt::String(id))); }
  // Adds unnamed items of value 0, which is what item() builds by default; a named item has to be
  // added by hand with its name.
  void give(const char* id, int32_t count = 1) { owner->inventory->addItems(ItemInfo::get(rt::String(id)), count, 0); }
  rt::Dynamic self() { return rt::Dynamic(owner); }

  rt::Ref<minetest::SlotsOwner> owner;
  rt::Ref<EquipmentSlots> slots;
  const rt::String body{"body"}, legs{"legs"}, hand{"hand"}, ring{"ring"};
};

// Sorting by falling priority gives B (10), then A and C (5 each, in document order), then D and
// E, whose missing and unreadable priorities rank lowest. The second A is dropped whole: its 99
// would put A first, its flag would replace f1, and its vanity mark would add A to the list.
TEST_F(EquipmentSlotsTest, SlotOrderIsPriorityThenDocumentOrderAndTheFirstOfAnIdWins) {
  auto xml = rt::Xml::parseElement(rt::String(
      R"(<player><slot id="A" priority="5" flag="f1"/><slot id="B" priority="10"/><slot id="C" priority="5"/>)"
      R"(<slot id="D"/><slot id="A" priority="99" flag="f2" vanity="true"/><slot id="E" priority="abc" vanity="true"/></player>)"));
  // fromXML fills this array with the ids of the vanity slots.
  auto vanity = rt::make<rt::Array<rt::String>>();
  auto s = EquipmentSlots::fromXML(rt::Dynamic(xml), vanity);
  EXPECT_EQ(strings(s->slot_ids), (std::vector<std::string>{"B", "A", "C", "D", "E"}));
  EXPECT_EQ(strings(vanity), (std::vector<std::string>{"E"}));
  EXPECT_EQ(s->getSlotFlag(rt::String("A")), rt::String("f1"));
  EXPECT_EQ(*s->slot_map->find(rt::String("D")), 3);
  // Every slot starts empty, state 0, with its own cells.
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(s->slots->get(i)->get().isNull());
    EXPECT_EQ(s->state->get(i)->get().toInt(), 0);
    EXPECT_NE(s->slots->get(i).get(), s->used->get(i).get());
  }
}

// Reads on a slot that does not exist give null or 0, and changes give false or null. isEmpty
// answers true here although canEquip refuses, so an empty answer alone does not mean that an item
// fits.
TEST_F(EquipmentSlotsTest, NullAndUnknownSlotsAreNeverErrors) {
  for (const rt::String& id : {rt::String(), rt::String("tail")}) {
    EXPECT_FALSE(slots->get(id));
    EXPECT_FALSE(slots->getItem(id));
    EXPECT_TRUE(slots->getItemId(id).isNull());
    EXPECT_FALSE(slots->getState(id));
    EXPECT_EQ(slots->getStateI(id), 0);
    EXPECT_TRUE(slots->isEmpty(id));
    EXPECT_FALSE(slots->canEquip(self(), id, ItemInfo::get(rt::String("glove"))));
    EXPECT_FALSE(slots->forceEquip(id, self(), item("glove")));
    EXPECT_FALSE(slots->increaseValue(self(), id, 5));
    slots->unequip(id, self());
  }
  // unequip has no result to check, so the empty log is what shows that it, like the calls before
  // it, raised no warning.
  EXPECT_TRUE(owner->log.empty());
}

TEST_F(EquipmentSlotsTest, EquipTakesFromTheInventoryAndGivesTheOldItemBackInCellOrder) {
  std::vector<std::string> events;
  // The event carries the item that was in the slot before. The new one is read from the slots,
  // which works because the cell has already changed when the listener runs.
  slots->addEventListener(rt::fn([&](rt::Dynamic slot, rt::Dynamic e) {
    rt::Dynamic old = rt::Reflect::field(e, rt::Atom("data"));
    rt::Ref<Item> was = old.as<Item>();
    rt::Ref<Item> now = slots->getItem(slot.toString());
    events.push_back(slot.toString().std() + ":" + (was ? was->info->id.std() : "-") + ">" +
                     (now ? now->info->id.std() : "-"));
  }));
  slots->addStateEventListener(rt::fn([&](rt::Dynamic slot, rt::Dynamic) {
    events.push_back("state:" + slot.toString().std() + "=" + std::to_string(slots->getStateI(slot.toString())));
  }));
  give("glove", 2);
  slots->equip(item("glove"), self());
  // A state other than 0 is needed to see that replacing the item resets it.
  slots->getState(hand)->set(rt::Dynamic(4));
  auto second = item("glove", 0, rt::String("&Lucky"));
  owner->inventory->addItems(second->info, 1, 0, rt::String("&Lucky"));
  slots->equip(second, self());
  EXPECT_EQ(slots->getItem(hand), second);
  // Two gloves less the first worn is 1, the named glove makes it 2, wearing that one takes it to
  // 1, and the first glove coming back makes it 2 again.
  EXPECT_EQ(held("glove"), 2);
  // Removal first (state back to 0), then the new item: two cell changes.
  EXPECT_EQ(events, (std::vector<std::string>{"hand:->glove", "state:hand=4", "state:hand=0", "hand:glove>-",
                                              "hand:->glove"}));
}

TEST_F(EquipmentSlotsTest, TwoSlotItemsTakeTheirExtraSlotAndGiveItBack) {
  give("suit");
  give("trousers");
  slots->equip(item("trousers"), self());
  slots->equip(item("suit"), self());
  // Nothing was equipped into the legs slot itself; the trousers came back because the suit claims
  // that slot through its use entry.
  EXPECT_EQ(held("trousers"), 1);
  // The mark holds the id of the slot whose item takes up this one. getItemUsed follows it to the
  // suit, and isEmpty counts it as occupied.
  EXPECT_EQ(slots->getUsed(legs)->get().toString(), body);
  EXPECT_EQ(slots->getItemUsed(legs), slots->getItem(body));
  EXPECT_FALSE(slots->isEmpty(legs));
  EXPECT_EQ(slots->getItemId(body), rt::String("suit"));
  // Into the extra slot: the suit goes back, its handlers clear the mark.
  slots->equip(item("trousers"), self());
  EXPECT_EQ(held("suit"), 1);
  EXPECT_EQ(held("trousers"), 0);
  EXPECT_FALSE(slots->getItem(body));
  EXPECT_TRUE(slots->getUsed(legs)->get().isNull());
  EXPECT_EQ(slots->getItemId(legs), rt::String("trousers"));
  // The ability changes before the handler runs, both when the suit goes on and when it comes off.
  EXPECT_EQ(owner->log, (std::vector<std::string>{"+swim", "on:suit", "-swim", "off:suit"}));
}

TEST_F(EquipmentSlotsTest, ForceEquipTouchesNoInventory) {
  slots->forceEquip(legs, self(), item("trousers"));
  // The result covers only the named slot. The body was empty, so null comes back even though the
  // trousers are pushed out of the legs slot; a caller that wants to keep them must fetch them
  // first.
  auto previous = slots->forceEquip(body, self(), item("suit"));
  EXPECT_FALSE(previous);
  // The trousers were displaced from the suit's extra slot without being
  // handed to the inventory.
  EXPECT_FALSE(slots->getItem(legs));
  EXPECT_EQ(held("trousers"), 0);
  EXPECT_EQ(slots->getUsed(legs)->get().toString(), body);
  // Passing null empties the slot, returns what it held and also releases the extra slot.
  EXPECT_EQ(slots->forceEquip(body, self(), nullptr)->info->id, rt::String("suit"));
  EXPECT_EQ(held("suit"), 0);
  EXPECT_TRUE(slots->getUsed(legs)->get().isNull());
  // Emptying an empty slot: null back, the state untouched.
  slots->getState(hand)->set(rt::Dynamic(3));
  EXPECT_FALSE(slots->forceEquip(hand, self(), nullptr));
  EXPECT_EQ(slots->getStateI(hand), 3);
}

TEST_F(EquipmentSlotsTest, RefusalsWarnAndMissingItemsChangeNothing) {
  // The ring slot needs its flag.
  give("cursed");
  slots->equip(item("cursed"), self());
  ASSERT_EQ(owner->log.size(), 1u);
  // rfind with position 0 tests for a prefix, so the wording of the warning is left open.
  EXPECT_EQ(owner->log[0].rfind("warn:", 0), 0u);
  EXPECT_FALSE(slots->getItem(ring));
  EXPECT_FALSE(slots->isSlotVisible(self(), ring));
  owner->state->setFlag(rt::String("ringbearer"), true);
  EXPECT_TRUE(slots->isSlotVisible(self(), ring));
  // No second ring is given: the refusal above left the first one in the inventory, and it can be
  // worn as soon as the flag is set.
  slots->equip(item("cursed"), self());
  EXPECT_EQ(slots->getItemId(ring), rt::String("cursed"));
  // A cursed item stays while unequipping is checked.
  EXPECT_FALSE(slots->canChangeSlot(ring));
  slots->unequip(ring, self());
  EXPECT_EQ(slots->getItemId(ring), rt::String("cursed"));
  // Not in the inventory: nothing happens, nothing is shown.
  owner->log.clear();
  // No glove was given. An item that is merely absent is passed over silently, unlike one the slot
  // refuses, which warns.
  slots->equip(item("glove"), self());
  EXPECT_FALSE(slots->getItem(hand));
  EXPECT_TRUE(owner->log.empty());
}

TEST_F(EquipmentSlotsTest, UncheckedSlotsDropACursedItemInsteadOfReturningIt) {
  // Built from bare ids, this ring slot has no flag, so the cursed ring goes on without
  // "ringbearer" being set.
  auto vanity = rt::make<EquipmentSlots>(ids({"ring"}), nullptr);
  vanity->checkUnequip = false;
  vanity->fireEquipHandlers = false;
  give("cursed", 2);
  vanity->equip(item("cursed"), self());
  vanity->equip(item("cursed", 0, rt::String("&Second")), self(), true);
  // Of the 2 rings given, the first equip took 1. The count is still 1 after the replacement and
  // after the unequip below, so the ring leaving the slot is not added back.
  EXPECT_EQ(held("cursed"), 1);
  vanity->unequip(ring, self());
  EXPECT_FALSE(vanity->getItem(ring));
  EXPECT_EQ(held("cursed"), 1);
}

TEST_F(EquipmentSlotsTest, InitAndDestroyRunTheHandlersOnce) {
  // With handlers off the suit is worn but its handlers have not run. That is why the destroy that
  // follows logs nothing and the first init has work to do.
  slots->fireEquipHandlers = false;
  slots->forceEquip(body, self(), item("suit"));
  slots->fireEquipHandlers = true;
  slots->destroy(self());
  EXPECT_TRUE(owner->log.empty());
  slots->init(self());
  slots->init(self());
  EXPECT_EQ(owner->log, (std::vector<std::string>{"+swim", "on:suit"}));
  // The second call uses the default argument and would clear the mark, but the handlers are
  // already off duty after the first, so it changes nothing.
  slots->destroy(self(), false);
  slots->destroy(self());
  EXPECT_EQ(owner->log, (std::vector<std::string>{"+swim", "on:suit", "-swim", "off:suit"}));
  // Without clearUsed the extra slot keeps its user.
  EXPECT_EQ(slots->getUsed(legs)->get().toString(), body);
  EXPECT_EQ(slots->getItemId(body), rt::String("suit"));
}

TEST_F(EquipmentSlotsTest, IsEquippedMatchesValueAndName) {
  slots->forceEquip(hand, self(), item("glove", 7, rt::String("kx&Grip")));
  struct Case {
    int32_t value;
    const char* name;
    bool prefix;
    bool expected;
  } cases[] = {
      {-1, nullptr, false, true}, {7, nullptr, false, true},  {6, nullptr, false, false},
      {-1, "kx&Grip", false, true}, {-1, "kx", false, false}, {-1, "kx", true, true},
      {-1, "zz", true, false},
  };
  // A value of -1 and a null name match anything. Otherwise the value must be equal and the name
  // must be the whole "kx&Grip", unless prefix is set, when "kx" is enough.
  for (const Case& c : cases)
    EXPECT_EQ(slots->isEquipped(ItemInfo::get(rt::String("glove")), c.value, c.name ? rt::String(c.name) : rt::String(),
                                c.prefix),
              c.expected)
        << c.value << " " << (c.name ? c.name : "null") << " " << c.prefix;
  EXPECT_FALSE(slots->isEquipped(ItemInfo::get(rt::String("trousers"))));
}

TEST_F(EquipmentSlotsTest, TheIteratorHandsOutEquippedItemsInSlotOrderThroughTheFilter) {
  // The glove goes on first but comes out second: legs has priority 2 and hand 1, and the empty
  // slots are skipped.
  slots->forceEquip(hand, self(), item("glove"));
  slots->forceEquip(legs, self(), item("trousers"));
  std::vector<std::string> seen;
  for (auto it = slots->getEquipment().as<mining::item::ItemIterator>(); it->hasNext();)
    seen.push_back(it->next()->info->id.std());
  EXPECT_EQ(seen, (std::vector<std::string>{"trousers", "glove"}));
  // The filter is handed the definition, not the worn item, so it cannot choose by value or name.
  auto onlyGloves = rt::fn([](rt::Dynamic info) { return info.as<ItemInfo>()->id.view() == "glove"; });
  auto it = slots->getEquipment(onlyGloves).as<mining::item::ItemIterator>();
  EXPECT_EQ(it->next()->info->id, rt::String("glove"));
  EXPECT_FALSE(it->hasNext());
}

TEST_F(EquipmentSlotsTest, WarningLabelsLeaveNoListenerOnTheItemsName) {
  // This name object belongs to the shared definition and lives on after the warning, so a
  // listener left on it would pile up with each refusal.
  rt::Ref<orvex::common::mutables::Mutable> title = ItemInfo::get(rt::String("cursed"))->getName();
  ASSERT_TRUE(title);
  // The ring is not in the inventory, yet one warning is logged: the slot's refusal comes before
  // the search for the item.
  slots->equip(item("cursed"), self());
  ASSERT_EQ(owner->log.size(), 1u);
  EXPECT_FALSE(title->hasEventListener(orvex::common::mutables::Mutable::UPDATED));
}

// The same slots work with a real Player passed as the object: 2 gloves become 1 when one is worn
// and 2 again when it is taken off.
TEST_F(EquipmentSlotsTest, APlayerOwnsSlotsThroughItsOwnerFace) {
  auto p = rt::make<mining::Player>(nullptr, rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)")),
                                    rt::Dynamic(), rt::Dynamic());
  app->player = p;
  p->equipment = slots;
  auto glove = ItemInfo::get(rt::String("glove"));
  p->inventory->addItems(glove, 2, 0);
  slots->equip(item("glove"), rt::Dynamic(p));
  EXPECT_EQ(slots->getItemId(hand), rt::String("glove"));
  EXPECT_EQ(p->inventory->getItemCount(glove), 1);
  // Refused: the player's warning popup names the item.
  p->inventory->addItems(ItemInfo::get(rt::String("cursed")), 1, 0);
  slots->equip(item("cursed"), rt::Dynamic(p));
  EXPECT_TRUE(p->warning);
  EXPECT_FALSE(slots->getItem(ring));
  slots->unequip(hand, rt::Dynamic(p));
  EXPECT_EQ(p->inventory->getItemCount(glove), 2);
}

}  // namespace
