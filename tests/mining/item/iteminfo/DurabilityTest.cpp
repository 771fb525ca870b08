/*
 * Checks how items wear out, break, get repaired, decay and fill storage pools, inside a started
 * game. An item's value counts its wear: 0 is new, and repairing means moving it back to 0.
 * Definitions are registered through load() or loadItem, because broken forms and repair materials
 * are looked up by id. Two side effects are observed as well: trace lines, captured by the
 * fixture, and the running total of notifications, which tests compare before and after a call.
 */
#include <gtest/gtest.h>

#include <string>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using mining::item::Item;
using mining::item::ItemInfo;
using mining::ui::NotificationQueue;
using model_test::view;

namespace {

// A running game (notifications are tooltips, which need the application),
// with the trace lines captured.
class ItemInfoDurabilityTest : public minetest::MainFixture {
 protected:
  // The game starts before capturing begins and old lines are cleared, so that traced() finds just
  // what the test itself causes.
  void SetUp() override {
    MainFixture::SetUp();
    start();
    model_test::traces().clear();
    previous = rt::Trace::setFunction(&model_test::captureTrace);
  }
  // The earlier trace function goes back in before the base class tears down, so that shutdown no
  // longer writes into the captured lines.
  void TearDown() override {
    rt::Trace::setFunction(previous);
    MainFixture::TearDown();
  }
  // Matches part of a line, so a caller need not know what surrounds the message.
  static bool traced(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // The trace function that was active before SetUp, kept so that TearDown can restore it.
  rt::TraceFn previous = nullptr;
  // Registers the definition and returns the registered object, found by the id read from the same
  // text. Items referring to each other by id can therefore be set up with consecutive calls.
  static rt::Ref<ItemInfo> load(const std::string& text) {
    ItemInfo::loadItem(view(text));
    return ItemInfo::get(view(text)->get(rt::String("id")));
  }
  // A running total, so tests take a reading first and compare the difference.
  static size_t notifications() { return static_cast<size_t>(NotificationQueue::handedOver); }
};

TEST_F(ItemInfoDurabilityTest, DurabilityReadsAsAnIntegerOrZero) {
  EXPECT_EQ(load(R"(<item id="a" durability="120"/>)")->getDurability(), 120);
  // Text that is not a number counts the same as a missing attribute.
  EXPECT_EQ(load(R"(<item id="b" durability="lots"/>)")->getDurability(), 0);
  EXPECT_EQ(load(R"(<item id="c"/>)")->getDurability(), 0);
}

TEST_F(ItemInfoDurabilityTest, BrokenFormStartsWornUnlessABrokenValueIsGiven) {
  load(R"(<item id="shards" durability="30"/>)");
  auto pick = load(R"(<item id="pick" durability="100" broken="shards"/>)");
  auto vase = load(R"(<item id="vase" durability="100" broken="shards" brokenValue="0"/>)");
  // Read after loading, so the difference covers the two getBroken calls and nothing before them.
  const size_t before = notifications();
  rt::Ref<Item> worn = pick->getBroken(rt::String("msharp&Old Pick"));
  ASSERT_TRUE(worn);
  EXPECT_EQ(worn->info, ItemInfo::get(rt::String("shards")));
  // The value comes from the durability of the broken form, 30, and not from the 100 of the pick:
  // the shards start fully worn. For the vase, brokenValue="0" overrides this and they start new.
  EXPECT_EQ(worn->value, 30);
  // The custom name moves from the broken item to its replacement.
  EXPECT_EQ(worn->getCustomName(), rt::String("msharp&Old Pick"));
  rt::Ref<Item> fresh = vase->getBroken(rt::String());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->value, 0);
  EXPECT_EQ(notifications(), before + 2);
}

TEST_F(ItemInfoDurabilityTest, ItemWithoutABrokenFormIsStillAnnounced) {
  const size_t before = notifications();
  // There is no replacement in either case, so the result is null, but the notification is still
  // sent. An id that is given but not registered also leaves a trace line.
  EXPECT_FALSE(load(R"(<item id="cup" durability="5"/>)")->getBroken(rt::String()));
  EXPECT_FALSE(load(R"(<item id="mug" durability="5" broken="gone"/>)")->getBroken(rt::String()));
  EXPECT_TRUE(traced("No Item found: gone"));
  EXPECT_EQ(notifications(), before + 2);
}

TEST_F(ItemInfoDurabilityTest, RepairInAnInventoryResetsOnlyItemsThatWear) {
  auto inv = rt::make<mining::item::Inventory>();
  auto pick = load(R"(<item id="pick" durability="100"/>)");
  auto rock = load(R"(<item id="rock"/>)");
  inv->addItems(pick, 1, 40, rt::String("n&"));
  inv->addItems(rock, 1, 40);
  // The name and the value 40 select which items are meant. The pick returns to 0 and keeps its
  // name; the rock has no durability, so its 40 is not treated as wear and stays.
  pick->repair(rt::String("n&"), 40, inv);
  rock->repair(rt::String(), 40, inv);
  EXPECT_EQ(inv->getItemValueCount(pick, 0, rt::String("n&")), 1);
  EXPECT_EQ(inv->getItemValueCount(pick, 40, rt::String("n&")), 0);
  EXPECT_EQ(inv->getItemValueCount(rock, 40, rt::String()), 1);
}

TEST_F(ItemInfoDurabilityTest, RepairableThroughARegisteredItemOrRepairChildren) {
  // The material has to be registered for the repair attribute to count, which is why "unknown"
  // does not make an item repairable.
  load(R"(<item id="bar"/>)");
  EXPECT_TRUE(load(R"(<item id="a" repair="bar"/>)")->canRepair());
  EXPECT_FALSE(load(R"(<item id="b" repair="unknown"/>)")->canRepair());
  EXPECT_FALSE(load(R"(<item id="c"/>)")->canRepair());
  load(R"(<item id="cloth"/>)");
  auto vest = load(R"(<item id="d"><repair><item id="cloth" count="2"/><flag id="f"/></repair><repair/></item>)");
  EXPECT_TRUE(vest->canRepair());
  // The recipe produces the item itself with the value and name passed in, so the caller decides
  // the condition it comes out in.
  rt::Ref<mining::item::Recipe> r = vest->getRepair(7, rt::String("n&"), true);
  ASSERT_TRUE(r && r->creates);
  EXPECT_EQ(r->creates->item, vest);
  EXPECT_EQ(r->creates->value, 7);
  EXPECT_EQ(r->creates->name, rt::String("n&"));
  EXPECT_EQ(r->fuel, -1);
  // The item and the flag count as one requirement each, and the empty second repair element adds
  // none.
  EXPECT_EQ(r->numRequirements(), 2);
  EXPECT_FALSE(load(R"(<item id="c2"/>)")->getRepair(7, rt::String(), false));
}

TEST_F(ItemInfoDurabilityTest, DecayIsANegativeHealthStealOfTheItemOrItsFirstProjectile) {
  struct Case { const char* def; bool decay; };
  // Once there is a projectile, the item's own hpSteal no longer counts: the second projectile
  // case is true through the -2 of the first one, whose sibling with 1 is ignored. Text that is
  // not a number means no decay.
  for (Case k : {Case{R"(<item id="a" hpSteal="-1"/>)", true}, Case{R"(<item id="a" hpSteal="0.5"/>)", false},
                 Case{R"(<item id="a" hpSteal="-1"><projectile id="p"/></item>)", false},
                 Case{R"(<item id="a"><projectile hpSteal="-2"/><projectile hpSteal="1"/></item>)", true},
                 Case{R"(<item id="a" hpSteal="drain"/>)", false}, Case{R"(<item id="a"/>)", false}}) {
    EXPECT_EQ(ItemInfo::create(view(k.def))->hasDecay(), k.decay) << k.def;
  }
}

TEST_F(ItemInfoDurabilityTest, EatenStorageIsAPercentageOfThePoolsMaximum) {
  auto p = rt::make<mining::Player>(nullptr, rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)")),
                                    rt::Dynamic(), rt::Dynamic());
  // Counts ADD_STORAGE events, which show when the player gains a new pool.
  int announced = 0;
  p->addEventListener(mining::Player::ADD_STORAGE, rt::nativeFunction([&](rt::Args) {
                        ++announced;
                        return rt::Dynamic();
                      }));
  auto flat = ItemInfo::create(view(R"(<item id="a" eatStorage="oil" value="50"/>)"));
  // A plain number needs no pool, so none is created and nothing is announced.
  EXPECT_EQ(flat->getStorage(p), 50);
  EXPECT_EQ(announced, 0);
  auto share = ItemInfo::create(view(R"(<item id="b" eatStorage="oil" value="50%"/>)"));
  // The percentage needs the pool's maximum, and asking for it creates the missing pool, with one
  // event.
  share->getStorage(p);
  ASSERT_EQ(announced, 1);
  ItemInfo::loadItem(view(R"(<item id="can" storage="oil" durability="7"/>)"));
  p->inventory->addItems(ItemInfo::get(rt::String("can")), 1);
  // The pool has to recount after the inventory changed. The can provides a maximum of 7, and half
  // of that, 3.5, comes out as 3. The pool exists by now, so there is no second event.
  p->storage->get(rt::String("oil"))->update();
  EXPECT_EQ(share->getStorage(p), 3);
  EXPECT_EQ(announced, 1);
}

TEST_F(ItemInfoDurabilityTest, RepairWithoutAnInventoryWorksOnTheLocalPlayersSlot) {
  auto p = rt::make<mining::Player>(nullptr, rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)")),
                                    rt::Dynamic(), rt::Dynamic());
  ItemInfo::loadItem(view(R"(<item id="helm" slot="head" durability="50"/>)"));
  ItemInfo::loadItem(view(R"(<item id="cap" durability="50"/>)"));
  auto helm = ItemInfo::get(rt::String("helm"));
  helm->repair(rt::String(), 20, nullptr);  // no local player: nothing to repair
  app->player = p;
  const rt::String head{"head"};
  // The equipment gets a single slot, the one the helmet belongs to.
  p->equipment = rt::make<mining::item::EquipmentSlots>(
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{head}));
  p->equipment->forceEquip(head, rt::Dynamic(p), rt::make<mining::item::Item>(helm, 20, rt::String()));
  helm->repair(rt::String(), 20, nullptr);
  EXPECT_EQ(p->equipment->getItem(head)->value, 0);
  // Equips a worn helmet again, since the last repair left 0 there. The cap has no slot, so the 20
  // must survive its repair.
  p->equipment->forceEquip(head, rt::Dynamic(p), rt::make<mining::item::Item>(helm, 20, rt::String()));
  ItemInfo::get(rt::String("cap"))->repair(rt::String(), 20, nullptr);  // no slot: nothing
  EXPECT_EQ(p->equipment->getItem(head)->value, 20);
}

}  // namespace
