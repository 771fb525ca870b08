// The HUD's coin counter: the amount and visibility of each kind of currency
// value, listening only while on the stage, switching currency,
// the fade-in of a pool that gains capacity, and the "item:" count of a
// rider following the vehicle's inventory.
#include <gtest/gtest.h>

#include <string>

#include "mining/State.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/StorageItems.hpp"
#include "mining/ui/Coins.hpp"
#include "mining/ui/support/BarArt.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::ui::Coins;

class CoinsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    bartest::loadBarArt();
    item("ruby", "icon='coin'");
    player = local();
  }
  void TearDown() override {
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static void item(const std::string& id, const std::string& attrs = "") {
    mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<item id='" + id + "' " + attrs + "/>")), rt::String("data/core/")));
  }
  rt::Ref<Coins> counter(const char* icon, const char* value, bool stage = true) {
    player->currencyIcon = rt::String(icon);
    player->currencyValue = rt::String(value);
    auto c = rt::make<Coins>(player, nullptr);
    if (stage) platform::Lib::current()->addChild(c);
    return c;
  }
  static std::string shown(const rt::Ref<Coins>& c) { return c->coins->get().toString().std(); }
  void addRubies(int32_t n) {
    player->inventory->addItems(mining::item::ItemInfo::_get(rt::String("ruby")), n);
  }

  rt::Ref<mining::Player> player;
};

TEST_F(CoinsTest, CurrencyValueKinds) {
  player->state->setVar(rt::String("gold"), 12);
  player->state->setTmpVar(rt::String("round"), 3);
  addRubies(4);
  minetest::fillStorage(player->getStorage(rt::String("power")), 250);
  struct Case {
    const char* value;
    const char* amount;
    bool visible;
  };
  const Case cases[] = {
      {"var:gold", "12", true},  {"var:unset", "0", true},    {"tvar:round", "3", true},
      {"item:ruby", "4", true},  {"item:nothing", "0", true}, {"power", "250", true},
      {"water", "0", false},  // a pool without capacity: hidden
  };
  for (const Case& c : cases) {
    auto coins = counter("coin", c.value);
    EXPECT_EQ(shown(coins), c.amount) << c.value;
    EXPECT_EQ(coins->get_visible(), c.visible) << c.value;
    platform::Lib::current()->removeChild(coins);
  }
  // A pool asked for is made and kept.
  EXPECT_TRUE(player->hasStorage(rt::String("water")));
}

TEST_F(CoinsTest, BuildsIconTextAndPlace) {
  auto coins = counter("coin", "var:gold", false);
  EXPECT_FALSE(coins->get_visible());  // hidden until it reaches the stage
  EXPECT_EQ(coins->get_x(), 2);
  EXPECT_EQ(coins->get_y(), 2);
  EXPECT_EQ(coins->icon->get_x(), 0);
  auto text = rt::as<orvexfl::TextSprite>(coins->text);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->get_x(), 18);
  EXPECT_EQ(shown(coins), "");
}

TEST_F(CoinsTest, FollowsChangesOnlyWhileOnTheStage) {
  auto coins = counter("coin", "var:gold");
  player->state->setVar(rt::String("gold"), 7);
  EXPECT_EQ(shown(coins), "7");
  platform::Lib::current()->removeChild(coins);
  player->state->setVar(rt::String("gold"), 9);
  EXPECT_EQ(shown(coins), "7");
  platform::Lib::current()->addChild(coins);
  EXPECT_EQ(shown(coins), "9");
}

TEST_F(CoinsTest, APoolGainingCapacityFadesTheCounterIn) {
  auto coins = counter("coin", "power");
  EXPECT_FALSE(coins->get_visible());
  rt::Ref<mining::item::Storage> power = player->getStorage(rt::String("power"));
  minetest::fillStorage(power, 20);  // a storage item joins the inventory
  EXPECT_TRUE(coins->get_visible());
  EXPECT_EQ(shown(coins), "20");
  EXPECT_DOUBLE_EQ(coins->get_alpha(), 0);
  frame(5);
  EXPECT_GT(coins->get_alpha(), 0);
  EXPECT_LT(coins->get_alpha(), 1);
  frame(5);
  EXPECT_DOUBLE_EQ(coins->get_alpha(), 1);
}

TEST_F(CoinsTest, ChangeCurrency) {
  auto coins = counter("coin", "var:gold");
  rt::Ref<platform::display::DisplayObject> first = coins->icon;
  // The same icon and value: nothing is rebuilt or re-subscribed.
  coins->changeCurrency(rt::String("coin"), rt::String("var:gold"));
  EXPECT_EQ(coins->icon.get(), first.get());
  // An unknown item with no icon given: logged, the icon stays.
  coins->changeCurrency(rt::String(), rt::String("item:nothing"));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Item found: nothing"));
  EXPECT_EQ(coins->icon.get(), first.get());
  EXPECT_EQ(player->currencyValue, rt::String("item:nothing"));
  // An item's own icon; the amount follows the new currency value at once.
  addRubies(2);
  coins->changeCurrency(rt::String(), rt::String("item:ruby"));
  EXPECT_EQ(coins->tile, rt::String("coin"));
  EXPECT_EQ(shown(coins), "2");
  coins->changeCurrency(rt::String("health"), rt::String("item:ruby"));
  EXPECT_NE(coins->icon.get(), first.get());
  EXPECT_EQ(player->currencyIcon, rt::String("health"));
  EXPECT_FALSE(first->get_parent());
  // The old currency value no longer updates the counter.
  player->state->setVar(rt::String("gold"), 50);
  addRubies(1);
  EXPECT_EQ(shown(coins), "3");
}

TEST_F(CoinsTest, AMountedItemCounterFollowsTheVehicleInventory) {
  auto vinfo = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<vehicle id='cart' health='10'/>")), rt::String("data/core/")));
  auto cart = rt::make<mining::world::vehicle::Vehicle>(vinfo);
  cart->inventory->addItems(mining::item::ItemInfo::_get(rt::String("ruby")), 5);
  addRubies(1);
  auto coins = counter("coin", "item:ruby");
  EXPECT_EQ(shown(coins), "1");
  cart->setPlayer(player);
  EXPECT_EQ(shown(coins), "6");  // the rider's and the cargo's
  cart->inventory->addItems(mining::item::ItemInfo::_get(rt::String("ruby")), 2);
  EXPECT_EQ(shown(coins), "8");
  cart->fakeDismount();
  EXPECT_EQ(shown(coins), "1");
}

}  // namespace
