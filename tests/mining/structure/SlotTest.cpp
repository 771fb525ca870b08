// Item slots: putting an item in takes one unit from the source and gives
// the held one back, "updated" on every change, value changes within the
// durability, renaming, and the item-value handle by name.

#include "mining/structure/Slot.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using namespace model_test;
using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::structure::Slot;

namespace {

// An inventory that takes nothing in (a full store, a closed box).
class ClosedInventory : public mining::item::Inventory {
 public:
  RT_CLASS(ClosedInventory)
  ClosedInventory() = default;
  bool addItems(const rt::Ref<ItemInfo>& info, int32_t count, int32_t value = 0,
                const rt::String& name = rt::String()) override {
    if (count > 0) return false;
    return Inventory::addItems(info, count, value, name);
  }
};

class SlotTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    for (const char* text : {"<item id='gem'/>", "<item id='pick' durability='10'/>", "<item id='dust'/>"})
      ItemInfo::add(rt::make<ItemInfo>(view(text)));
    player = local();
    slot = rt::make<Slot>();
    slot->addEventListener(rt::Atom("updated"), rt::fn([this](rt::Ref<rt::Event>) { ++updates; }));
  }
  void TearDown() override {
    player = nullptr;
    slot = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // A source of `count` items of (id, value, name) held in the player's inventory.
  rt::Ref<ItemParent> from(const char* id, int32_t count, int32_t value = 0, const char* name = nullptr) {
    const rt::String n = name ? rt::String(name) : rt::String();
    if (count > 0) player->inventory->addItems(item(id), count, value, n);
    return rt::make<ItemParent>(player->inventory, item(id), count, value, n);
  }
  int32_t held(const char* id, int32_t value = 0, const char* name = nullptr) {
    return player->inventory->getItemValueCount(item(id), value, name ? rt::String(name) : rt::String());
  }

  rt::Ref<mining::Player> player;
  rt::Ref<Slot> slot;
  int updates = 0;
};

TEST_F(SlotTest, PuttingAnItemInTakesOneUnitAndGivesTheHeldOneBack) {
  slot->setItem(rt::Dynamic(player), from("gem", 3, 0, "&Shiny"));
  ASSERT_TRUE(slot->item);
  EXPECT_EQ(slot->item->info.get(), item("gem").get());
  EXPECT_EQ(slot->item->getNameStr(), rt::String("&Shiny"));
  EXPECT_EQ(held("gem", 0, "&Shiny"), 2);
  EXPECT_EQ(updates, 1);

  // A full slot gives its item back whole (value and name) before it takes the next.
  slot->setItem(rt::Dynamic(player), from("pick", 1, 4));
  EXPECT_EQ(held("gem", 0, "&Shiny"), 3);
  EXPECT_EQ(held("pick", 4), 0);
  EXPECT_EQ(slot->item->value, 4);
  EXPECT_EQ(updates, 2);

  // A source counting 0 only empties the slot; removing an empty slot still announces.
  slot->setItem(rt::Dynamic(player), from("dust", 0));
  EXPECT_FALSE(slot->item);
  EXPECT_EQ(held("pick", 4), 1);
  EXPECT_EQ(held("dust"), 0);
  slot->remove(rt::Dynamic(player));
  EXPECT_EQ(updates, 4);
}

TEST_F(SlotTest, ValueChangesStayWithinTheDurability) {
  struct Case {
    const char* id;
    int32_t start, amount, expected;
    bool announced;
  } cases[] = {
      {"pick", 8, 5, 10, true},   {"pick", 8, -20, 0, true}, {"pick", 8, 1, 9, true},
      {"pick", 10, 3, 10, false},  // already at the limit
      {"gem", 5, 1, 0, true},      // no durability: any change leaves 0
      {"gem", 0, -3, 0, false},
  };
  for (const Case& c : cases) {
    slot->item = rt::make<mining::item::Item>(item(c.id), c.start, rt::String());
    int valueEvents = 0;
    slot->item->addEventListener(rt::Atom("update_value"), rt::fn([&](rt::Ref<rt::Event>) { ++valueEvents; }));
    slot->increaseValue(rt::Dynamic(player), c.amount);
    EXPECT_EQ(slot->item->value, c.expected) << c.id << " " << c.start << " " << c.amount;
    EXPECT_EQ(valueEvents, c.announced ? 1 : 0) << c.id << " " << c.start << " " << c.amount;
  }
  slot->item = nullptr;
  slot->increaseValue(rt::Dynamic(player), 3);  // empty: nothing
  EXPECT_FALSE(slot->item);
}

TEST_F(SlotTest, RenamingAndTheHandleByName) {
  slot->setName(rt::Dynamic(player), rt::String("&Nothing"));  // empty: nothing
  slot->setItem(rt::Dynamic(player), from("gem", 1));
  slot->setName(rt::Dynamic(player), rt::String("&Bright"));
  EXPECT_EQ(slot->item->getNameStr(), rt::String("&Bright"));

  rt::Dynamic handle(slot);
  EXPECT_TRUE(mining::item::ItemValue::__staticClass().isInstance(slot.get()));
  EXPECT_EQ(rt::Reflect::callField(handle, rt::Atom("getItem"), {rt::Dynamic(player)}).as<mining::item::Item>().get(),
            slot->item.get());
  rt::Reflect::callField(handle, rt::Atom("remove"), {rt::Dynamic(player)});
  EXPECT_FALSE(slot->item);
  EXPECT_EQ(held("gem", 0, "&Bright"), 1);
}

TEST_F(SlotTest, AnItemNobodyTakesBackStaysAndAUnitNotGivenUpIsNotHeld) {
  // The held item cannot go back (no player, a refusing inventory): the slot
  // keeps it, the source keeps its unit and nothing is announced.
  auto closed = rt::make<ClosedInventory>();
  struct Case {
    const char* what;
    bool withPlayer;
  } cases[] = {{"no player", false}, {"refusing inventory", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    slot->item = rt::make<mining::item::Item>(item("pick"), 3, rt::String("&Old"));
    rt::Ref<ItemParent> gem = from("gem", 1);
    const int before = updates;
    rt::Ref<mining::item::Inventory> own = player->inventory;
    if (c.withPlayer) player->inventory = closed;
    slot->setItem(c.withPlayer ? rt::Dynamic(player) : rt::Dynamic(), gem);
    player->inventory = own;
    ASSERT_TRUE(slot->item);
    EXPECT_EQ(slot->item->info.get(), item("pick").get());
    EXPECT_EQ(slot->item->value, 3);
    EXPECT_EQ(held("gem"), 1);
    EXPECT_EQ(updates, before);
    player->inventory->addItems(item("gem"), -1);
  }
  // A stale source (its inventory no longer holds the unit) gives nothing:
  // the old item comes back and the slot stays empty.
  slot->setItem(rt::Dynamic(player), rt::make<ItemParent>(player->inventory, item("dust"), 1, 0, rt::String()));
  EXPECT_FALSE(slot->item);
  EXPECT_EQ(held("pick", 3, "&Old"), 1);
  EXPECT_EQ(held("dust"), 0);
}

}  // namespace

RT_REGISTER(ClosedInventory, "test.slot.ClosedInventory", mining::item::Inventory)
void ClosedInventory::__reflect(rt::ClassBuilder<ClosedInventory>& b) { b.ctor<>(); }
