// Wear, breakage and the record of equipment slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/FeedItem.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/SlotsOwner.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::item::EquipmentSlots;
using mining::item::FeedItem;
using mining::item::Item;
using mining::item::ItemInfo;
using mining::ui::NotificationQueue;
using minetest::ids;
using model_test::view;

namespace {

// Four slots made from bare ids, without priorities or flags, and a set of items that differ in
// how their wear ends. Tests force an item in, wear it with increaseValue and check the slot, the
// notices and the inventory.
class EquipmentSlotsWearTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    owner = rt::make<minetest::SlotsOwner>();
    app->player = owner;
    slots = rt::make<EquipmentSlots>(ids({"pickaxe", "tool", "familiar", "back"}), nullptr);
    owner->equipment = slots;
    // Both lists are static and record what would be shown: notification texts here, feeding
    // prompts in the next line. Fresh ones keep earlier tests out of the counts.
    NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
    FeedItem::shown = rt::make<rt::DynArray>();
    // The drill turns into a stub with value 4. The pick turns into a shard, which belongs in
    // another slot. The soul has both a broken form and a retransform item, the ghost only the
    // latter. The cap has no durability at all.
    for (const char* def : {
             R"(<item id="stub" slot="tool" durability="10"/>)",
             R"(<item id="drill" slot="tool" durability="100" broken="stub" brokenValue="4"/>)",
             R"(<item id="charm" slot="tool" durability="100" breakable="false"/>)",
             R"(<item id="pet" slot="familiar" durability="10"/>)",
             R"(<item id="petb" slot="familiar" durability="10" breakable="true"/>)",
             R"(<item id="twig" slot="tool" durability="1"/>)",
             R"(<item id="cap" slot="tool"/>)",
             R"(<item id="shard" slot="back" durability="20"/>)",
             R"(<item id="pick" slot="pickaxe" durability="100" broken="shard"/>)",
             R"(<item id="spare" slot="pickaxe" durability="100"><action id="equip"/></item>)",
             R"(<item id="gem"/>)",
             R"(<item id="soul" slot="tool" durability="50" broken="drill" retransform="gem"/>)",
             R"(<item id="ghost" slot="tool" durability="50" retransform="gem"/>)",
         })
      ItemInfo::loadItem(view(def));
  }
  void TearDown() override {
    // The list is static, so it is let go here and does not outlive the test.
    FeedItem::shown = nullptr;
    owner = nullptr;
    slots = nullptr;
    MainFixture::TearDown();
  }
  static rt::Ref<Item> item(const char* id, int32_t value = 0, const rt::String& name = rt::String()) {
    return rt::make<Item>(ItemInfo::get(rt::String(id)), value, name);
  }
  rt::Dynamic self() { return rt::Dynamic(owner); }
  // Forces the item in, so no stock is needed, and returns it: tests can still read its value
  // after it has broken and left the slot.
  rt::Ref<Item> wear(const char* slot, const char* id, int32_t value) {
    auto it = item(id, value);
    slots->forceEquip(rt::String(slot), self(), it);
    return it;
  }
  int32_t held(const char* id) { return owner->inventory->getItemCount(ItemInfo::get(rt::String(id))); }
  // Counts the shown notices of one kind. The item label in them varies, so only the text after
  // the "{item}" placeholder is compared, against the end of each notice.
  int32_t notices(const char* key) {
    const rt::String text = orvex::common::Lang::getText(rt::String("common"), rt::String(key))->get().toString();
    const std::string tail = text.std().substr(text.std().find("{item}") + 6);
    // An empty tail would match every notice and make the count worthless.
    EXPECT_FALSE(tail.empty()) << key;
    int32_t n = 0;
    for (const rt::String& t : NotificationQueue::texts->items())
      if (t.std().size() >= tail.size() && t.std().compare(t.std().size() - tail.size(), tail.size(), tail) == 0) ++n;
    return n;
  }

  rt::Ref<minetest::SlotsOwner> owner;
  rt::Ref<EquipmentSlots> slots;
};

TEST_F(EquipmentSlotsWearTest, WearMovesTheValueWithinZeroAndTheDurability) {
  // Values are held between 0 and the durability: 95+10 stops at 100 and breaks the drill, 30-50
  // stops at 0. The call returns false only for an item already at full wear or without
  // durability; 30+0 returns true but sends no update. The charm reaches 100 and stays because it
  // is not breakable, and the pet stays too, while petb in the same slot says breakable="true" and
  // goes.
  struct Case {
    const char* slot;
    const char* id;
    int32_t value, amount;
    bool result;
    int32_t after;  // value of the item that was worn
    int32_t damaged, broken, updates;
    const char* inSlot;  // what the slot holds afterwards
  } cases[] = {
      {"tool", "drill", 70, 15, true, 85, 1, 0, 1, "drill"},
      {"tool", "drill", 95, 10, true, 100, 0, 1, 1, "stub"},
      {"tool", "drill", 100, 0, false, 100, 0, 0, 0, "drill"},
      {"tool", "drill", 30, -50, true, 0, 0, 0, 1, "drill"},
      {"tool", "drill", 30, 0, true, 30, 0, 0, 0, "drill"},
      {"tool", "charm", 95, 10, true, 100, 0, 0, 1, "charm"},
      {"familiar", "pet", 5, 10, true, 10, 0, 0, 1, "pet"},
      {"familiar", "petb", 5, 10, true, 10, 1, 1, 1, ""},
      {"tool", "twig", 0, 1, true, 1, 0, 1, 1, ""},
      {"tool", "cap", 0, 5, false, 0, 0, 0, 0, "cap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.value) + "+" + std::to_string(c.amount));
    // Starts each row with no notices, so the counts below belong to this row alone.
    NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
    auto worn = wear(c.slot, c.id, c.value);
    int32_t updates = 0;
    // Added after the item is worn, so that only updates caused by increaseValue are counted.
    worn->addEventListener(rt::Atom("update_value"), rt::fn([&](rt::Dynamic) { ++updates; }));
    EXPECT_EQ(slots->increaseValue(self(), rt::String(c.slot), c.amount), c.result);
    EXPECT_EQ(worn->value, c.after);
    EXPECT_EQ(updates, c.updates);
    EXPECT_EQ(notices("damaged"), c.damaged);
    EXPECT_EQ(notices("broken"), c.broken);
    // An empty slot gives a null id, which is turned into "" to match the table.
    EXPECT_EQ(slots->getItemId(rt::String(c.slot)).isNull() ? std::string() : slots->getItemId(rt::String(c.slot)).std(),
              c.inSlot);
    // Takes out whatever is left, such as the stub, so that the next row starts with an empty
    // slot.
    slots->forceEquip(rt::String(c.slot), self(), nullptr);
  }
}

TEST_F(EquipmentSlotsWearTest, ABrokenItemIsReplacedByItsBrokenFormWithItsName) {
  // 99+5 passes the durability of 100, so the drill breaks. Its name moves on to the stub, whose
  // value comes from brokenValue.
  slots->forceEquip(rt::String("tool"), self(), item("drill", 99, rt::String("k&Digger")));
  slots->increaseValue(self(), rt::String("tool"), 5);
  rt::Ref<Item> now = slots->getItem(rt::String("tool"));
  ASSERT_TRUE(now);
  EXPECT_EQ(now->info->id, rt::String("stub"));
  EXPECT_EQ(now->value, 4);
  EXPECT_EQ(now->getNameStr(), rt::String("k&Digger"));
  ASSERT_EQ(NotificationQueue::texts->length(), 1);
  // The notice shows the drill that broke, not the stub. Inside the icon tag the & of the name is
  // written as %26, and the visible text is only the part after it.
  EXPECT_NE(NotificationQueue::texts->get(0).std().find("[color=ff2222][icon=drill name=k%26Digger] Digger[/color]"),
            std::string::npos)
      << NotificationQueue::texts->get(0).std();
}

TEST_F(EquipmentSlotsWearTest, ABrokenPickaxeMakesWayForAnotherPickaxe) {
  // A pick at 99 takes 1 more and becomes a shard, which belongs on the back. In row 0 the shard
  // goes there and the held pick moves up. In row 1 a stub blocks the back, so the shard lands in
  // the inventory. In row 2 no pick is held and the chosen spare is used. In row 3 nothing can
  // follow and the slot stays empty.
  struct Case {
    bool backFree;
    int32_t sparePicks;     // "pick" items in the inventory
    bool choice;            // the player's pickaxe choice is a "spare"
    const char* pickaxe;    // the pickaxe slot afterwards
    const char* back;       // the back slot afterwards
    int32_t shardsHeld;
  } cases[] = {
      {true, 1, false, "pick", "shard", 0},
      {false, 1, false, "pick", "stub", 1},
      {true, 0, true, "spare", "shard", 0},
      {true, 0, false, "", "shard", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    // A new inventory per row keeps shards and spares of the row before out of the counts.
    owner->inventory = rt::make<mining::item::Inventory>();
    // The stub's own slot is "tool", yet forceEquip puts it on the back without objecting. It is
    // only there to block the shard.
    slots->forceEquip(rt::String("back"), self(), c.backFree ? nullptr : item("stub"));
    if (c.sparePicks) owner->inventory->addItems(ItemInfo::get(rt::String("pick")), c.sparePicks, 0);
    owner->pickaxe = c.choice ? item("spare") : nullptr;
    if (c.choice) owner->inventory->addItems(ItemInfo::get(rt::String("spare")), 1, 0);
    wear("pickaxe", "pick", 99);
    slots->increaseValue(self(), rt::String("pickaxe"), 1);
    rt::String p = slots->getItemId(rt::String("pickaxe"));
    EXPECT_EQ(p.isNull() ? std::string() : p.std(), c.pickaxe);
    EXPECT_EQ(slots->getItemId(rt::String("back")).std(), c.back);
    EXPECT_EQ(held("shard"), c.shardsHeld);
    // The held pick of the first two rows is now worn, and the broken one did not come back.
    EXPECT_EQ(held("pick"), 0);
    slots->forceEquip(rt::String("pickaxe"), self(), nullptr);
  }
}

TEST_F(EquipmentSlotsWearTest, AMissingBrokenDefinitionRemovesTheItem) {
  ItemInfo::loadItem(view(R"(<item id="lost" slot="tool" durability="5" broken="nowhere"/>)"));
  // 4+3 is capped at the durability of 5 and breaks the item. The broken form cannot be found, so
  // the slot ends up empty, nothing reaches the inventory, and the call still reports success.
  wear("tool", "lost", 4);
  EXPECT_TRUE(slots->increaseValue(self(), rt::String("tool"), 3));
  EXPECT_FALSE(slots->getItem(rt::String("tool")));
  EXPECT_EQ(held("lost"), 0);
}

TEST_F(EquipmentSlotsWearTest, TheRepairCallbacksMeasureOnTheBrokenScaleAndGiveUpOnlyAtFullWear) {
  auto soul = wear("tool", "soul", 50);
  // The prompt's message: the item label in dark red, the retransform item listed.
  auto params = rt::make<rt::StringMap<rt::Dynamic>>();
  auto list = rt::make<rt::Array<rt::Dynamic>>();
  // Both arguments are filled in place: the label goes into params under "{item}" and the needed
  // gem is appended to the list.
  slots->retransform(ItemInfo::get(rt::String("soul")), rt::String(), rt::Dynamic(params), rt::Dynamic(list));
  EXPECT_EQ(params->get(rt::String("{item}")).toString().std().rfind("[color=770000][icon=soul]", 0), 0u);
  ASSERT_EQ(list->length(), 1);
  EXPECT_EQ(list->get(0).as<mining::item::ItemCt>()->item->id, rt::String("gem"));
  // 30 fed on the drill's scale of 100: 15 of the soul's 50.
  slots->fixItem(ItemInfo::get(rt::String("drill")), rt::String("tool"), 30);
  EXPECT_EQ(soul->value, 15);
  // At 15 of 50 the soul is no longer fully worn, so giving up leaves it in place.
  slots->killItem(self(), rt::String("tool"));
  EXPECT_EQ(slots->getItem(rt::String("tool")), soul);
  // Giving up at full wear breaks it.
  soul->setValue(50);
  slots->killItem(self(), rt::String("tool"));
  EXPECT_EQ(slots->getItemId(rt::String("tool")), rt::String("drill"));
  EXPECT_EQ(notices("broken"), 1);
}

TEST_F(EquipmentSlotsWearTest, RetransformWithoutABrokenFormBreaksPlainly) {
  // The gem is in stock, so a missing prompt cannot be put down to a missing gem; it is the absent
  // broken form that rules the prompt out.
  owner->inventory->addItems(ItemInfo::get(rt::String("gem")), 1, 0);
  wear("tool", "ghost", 49);
  slots->increaseValue(self(), rt::String("tool"), 1);
  EXPECT_EQ(FeedItem::shown->length(), 0);
  EXPECT_FALSE(slots->getItem(rt::String("tool")));
  EXPECT_EQ(notices("broken"), 1);
}

TEST_F(EquipmentSlotsWearTest, FeedingOnABrokenFormWithoutDurabilityChangesNothing) {
  auto soul = wear("tool", "soul", 50);
  // The gem has no durability and so no scale to convert from; the value stays at 50. The drill
  // below gives 50 * 50 / 100 = 25.
  slots->fixItem(ItemInfo::get(rt::String("gem")), rt::String("tool"), 7);
  EXPECT_EQ(soul->value, 50);
  slots->fixItem(ItemInfo::get(rt::String("drill")), rt::String("tool"), 50);
  EXPECT_EQ(soul->value, 25);
}

// ---- record ----

std::string hex(const rt::Ref<rt::io::BytesOutput>& out) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  auto bytes = out->getBytes();
  for (int32_t i = 0; i < bytes->length(); ++i) {
    // The value must lie within 0 to 255, as its upper and lower four bits are used as indexes
    // into the digits.
    const int b = bytes->get(i);
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

rt::Ref<rt::io::BytesInput> input(const std::string& h) {
  auto bytes = rt::io::Bytes::alloc(static_cast<int32_t>(h.size() / 2));
  // Two hex digits make one byte, so "ff" becomes 255; an odd digit at the end is ignored.
  for (size_t i = 0; i < h.size() / 2; ++i) bytes->set(static_cast<int32_t>(i), std::stoi(h.substr(2 * i, 2), nullptr, 16));
  return rt::make<rt::io::BytesInput>(bytes);
}

TEST_F(EquipmentSlotsWearTest, RecordsWithAndWithoutState) {
  auto two = rt::make<EquipmentSlots>(ids({"a", "tool"}), nullptr);
  two->forceEquip(rt::String("tool"), self(), item("drill", 7, rt::String("&Bit")));
  // The state takes up one byte in the record, so only the low eight bits of 0x1FF are kept and
  // 0xFF is read back.
  two->getState(rt::String("tool"))->set(rt::Dynamic(0x1FF));
  // "a", empty item, state 0; "tool", drill, 7, "&Bit", state 0xFF; end.
  const std::string withState = "0100" "61" "ffff" "00" "0400" "746f6f6c" "0500" "6472696c6c" "0700" "0400" "26426974" "ff" "ffff";
  // Lengths and the item value take two bytes, low byte first: "0400" announces the four bytes of
  // "tool" and "0700" is 7. "ffff" stands for no string, both for an empty slot's item and, in
  // place of a slot id, for the end. This form differs from the one above only by the two state
  // bytes.
  const std::string plain = "0100" "61" "ffff" "0400" "746f6f6c" "0500" "6472696c6c" "0700" "0400" "26426974" "ffff";
  auto out = rt::make<rt::io::BytesOutput>();
  two->write(out);
  EXPECT_EQ(hex(out), withState);
  out = rt::make<rt::io::BytesOutput>();
  two->write(out, false);
  EXPECT_EQ(hex(out), plain);

  auto back = rt::make<EquipmentSlots>(ids({"a", "tool"}), nullptr);
  back->read(input(withState), 81);
  EXPECT_EQ(back->getItemId(rt::String("tool")), rt::String("drill"));
  EXPECT_EQ(back->getItem(rt::String("tool"))->value, 7);
  EXPECT_EQ(back->getItem(rt::String("tool"))->getNameStr(), rt::String("&Bit"));
  EXPECT_EQ(back->getStateI(rt::String("tool")), 0xFF);
  // Before version 48 there are no state bytes.
  auto old = rt::make<EquipmentSlots>(ids({"a", "tool"}), nullptr);
  // Set beforehand to show that reading an old record puts the state back to 0 instead of leaving
  // it.
  old->getState(rt::String("tool"))->set(rt::Dynamic(9));
  old->read(input(plain), 47);
  EXPECT_EQ(old->getItem(rt::String("tool"))->value, 7);
  EXPECT_EQ(old->getStateI(rt::String("tool")), 0);
}

TEST_F(EquipmentSlotsWearTest, ReadingFillsOnlyTheSlotsItNamesAndRunsNoHandlers) {
  // The record names A and B, the reading set has B and C. The gem of the unknown A is read past,
  // B gets the cap, and C, which the record does not mention, keeps its stub.
  auto ab = rt::make<EquipmentSlots>(ids({"A", "B"}), nullptr);
  ab->forceEquip(rt::String("A"), self(), item("gem"));
  ab->forceEquip(rt::String("B"), self(), item("cap"));
  auto out = rt::make<rt::io::BytesOutput>();
  ab->write(out);
  auto bc = rt::make<EquipmentSlots>(ids({"B", "C"}), nullptr);
  bc->forceEquip(rt::String("C"), self(), item("stub"));
  owner->log.clear();
  bc->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  EXPECT_EQ(bc->getItemId(rt::String("B")), rt::String("cap"));
  EXPECT_EQ(bc->getItemId(rt::String("C")), rt::String("stub"));
  EXPECT_TRUE(owner->log.empty());
  EXPECT_EQ(held("cap"), 0);
}

TEST_F(EquipmentSlotsWearTest, ReadingClearsTheExtraSlotMarksOfWhatItReplaces) {
  ItemInfo::loadItem(view(R"(<item id="cloak" slot="tool"><use slot="back"/></item>)"));
  auto s = rt::make<EquipmentSlots>(ids({"tool", "back"}), nullptr);
  s->forceEquip(rt::String("tool"), self(), item("cloak"));
  ASSERT_EQ(s->getUsed(rt::String("back"))->get().toString(), rt::String("tool"));
  auto other = rt::make<EquipmentSlots>(ids({"tool", "back"}), nullptr);
  other->forceEquip(rt::String("tool"), self(), item("cap"));
  auto out = rt::make<rt::io::BytesOutput>();
  other->write(out);
  // The cloak in "tool" had marked "back". If reading only swapped the item, "back" would stay
  // occupied by a cloak that is no longer worn.
  s->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  EXPECT_EQ(s->getItemId(rt::String("tool")), rt::String("cap"));
  EXPECT_TRUE(s->getUsed(rt::String("back"))->get().isNull());
  EXPECT_TRUE(s->isEmpty(rt::String("back")));
}

TEST_F(EquipmentSlotsWearTest, ATruncatedRecordFailsWithTheStreamError) {
  auto s = rt::make<EquipmentSlots>(ids({"tool"}), nullptr);
  // The length says four bytes but only three follow, so the read runs off the end and must throw
  // instead of accepting a shortened slot id.
  EXPECT_ANY_THROW(s->read(input("0400746f6f"), 81));
}

}  // namespace
