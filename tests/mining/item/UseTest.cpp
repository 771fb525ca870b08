// A prepared item use: made by name with or without its last argument, run
// through the item actions while its item is held (in the inventory, as an
// inventory entry or worn), refused once the item has gone, and run again
// from the same record.
#include <gtest/gtest.h>

#include "mining/item/Action.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/Use.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace {

using mining::item::Action;
using mining::item::Use;

class UseTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    p = local(type("<slot id='head' priority='5'/>"));
    lamp = playertest::defineItem("<item id='lamp' slot='head'/>");
    zap = rt::make<Action>(rt::String("zap"), rt::String(), nullptr);
    Action::uses = rt::make<rt::Array<rt::Ref<Use>>>();
  }
  void TearDown() override {
    Action::uses = nullptr;
    p = nullptr;
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<Use> use(int32_t value, const rt::String& name, rt::Dynamic holder = rt::Dynamic()) {
    return rt::make<Use>(zap, rt::Dynamic(p), lamp, value, name, rt::Dynamic(), holder);
  }
  int32_t ran() const { return Action::uses->length(); }

  rt::Ref<mining::Player> p;
  rt::Ref<mining::item::ItemInfo> lamp;
  rt::Ref<Action> zap;
};

TEST_F(UseTest, MadeByNameTheStorehouseFlagDefaultsToFalse) {
  const rt::ClassInfo* c = rt::ClassInfo::byName("com.tamsinvoll.mining.item.Use");
  ASSERT_TRUE(c);
  const rt::Dynamic args[] = {rt::Dynamic(zap), rt::Dynamic(p),  rt::Dynamic(lamp), rt::Dynamic(-3),
                              rt::Dynamic(rt::String("Old")), rt::Dynamic(), rt::Dynamic()};
  const rt::Dynamic u(c->create(rt::Args(args)));
  EXPECT_FALSE(rt::Reflect::field(u, rt::Atom("incStorehouse")).toBool());
  EXPECT_EQ(rt::Reflect::field(u, rt::Atom("value")).toInt(), -3);  // kept as given
  EXPECT_EQ(rt::Reflect::field(u, rt::Atom("name")).toString(), rt::String("Old"));
  EXPECT_TRUE(rt::Reflect::field(u, rt::Atom("use")).as<rt::Function>());
}

TEST_F(UseTest, RunsWhileTheExactItemIsHeldAndMayRunAgain) {
  p->inventory->addItems(lamp, 2, 4, rt::String("&Mine"));
  auto u = use(4, rt::String("&Mine"));
  u->use();
  u->use();
  EXPECT_EQ(ran(), 2);
  EXPECT_EQ(u->value, 4);  // running changes nothing in the record
}

TEST_F(UseTest, AnItemNoLongerHeldIsRefused) {
  p->inventory->addItems(lamp, 1, 4);
  auto other = use(5, rt::String());  // another value than the one held
  EXPECT_FALSE(other->use());
  EXPECT_EQ(ran(), 0);
  EXPECT_TRUE(areatest::AreaFixture::logged("Cannot use lamp: the item is no longer held"));
  auto u = use(4, rt::String());
  EXPECT_TRUE(u->stillHeld());
  p->inventory->addItems(lamp, -1, 4);
  EXPECT_FALSE(u->use());
  EXPECT_EQ(ran(), 0);
}

TEST_F(UseTest, AHolderAnswersForItsItem) {
  auto held = rt::make<mining::item::Item>(lamp, 2, rt::String());
  auto entry = rt::make<mining::item::InventoryValue>(held);
  p->inventory->addItems(lamp, 1, 2);
  EXPECT_TRUE(use(2, rt::String(), rt::Dynamic(entry))->use() == false);  // the stand-in action uses nothing up
  EXPECT_EQ(ran(), 1);
  p->inventory->addItems(lamp, -1, 2);  // sold meanwhile
  use(2, rt::String(), rt::Dynamic(entry))->use();
  EXPECT_EQ(ran(), 1);
  // A worn item counts as held.
  p->equipment->forceEquip(rt::String("head"), rt::Dynamic(p), held);
  EXPECT_TRUE(use(2, rt::String())->stillHeld());
}

}  // namespace
