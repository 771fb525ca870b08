// The item windows on the GL renderer (Mesa under Xvfb), with the core
// data's items, art and looks: each window opened on the game's container
// and the whole 256 x 144 container, drawn at twice its size (in
// viewport-sized tiles), compared with a golden picture
// (CRAGMERE_UPDATE_GOLDEN=1 writes them anew):
//   golden/transfer_window.png  the storehouse transfer window, rows on both
//                               sides, the keyboard focus on a row;
//   golden/store_window.png     the market store with a buy prompt open;
//   golden/shop_window.png      a shop's offers with their prices;
//   golden/item_list.png        the item picker;
//   golden/eat_prompt.png       the eat prompt for a food with gains;
//   golden/feed_list.png        the feeding's list of accepted foods, each
//                               with its food value row, the focus on a row;
//   golden/feed_count.png       its count prompt, opened by choosing the
//                               row with the confirm action, one step up.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/Button.hpp"
#include "controls/CEvent.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/MyController.hpp"
#include "mining/Player.hpp"
#include "mining/item/FeedItem.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/BuyPrompt.hpp"
#include "mining/ui/EatPrompt.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/ShopWindow.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "mining/ui/ToggleTransferInventory.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "mining/ui/support/WideShot.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/SharedObject.hpp"
#include "platform/render/GLFixture.hpp"
#include "support/GoldenPicture.hpp"

namespace {

using mining::item::BaseInventory;
using mining::item::Inventory;
using mining::item::ItemInfo;
using mining::item::ItemParent;
using Mutable = orvex::common::mutables::Mutable;

struct WindowData : playertest::LocalPlayerFixture {
  void TestBody() override {}
  using playertest::LocalPlayerFixture::field;
  using playertest::LocalPlayerFixture::frame;
  using playertest::LocalPlayerFixture::local;
  using playertest::LocalPlayerFixture::SetUp;
  using playertest::LocalPlayerFixture::TearDown;
};

rt::Ref<ItemInfo> item(const char* id) {
  rt::Ref<ItemInfo> d = ItemInfo::get(rt::String(id));
  EXPECT_TRUE(d) << id;
  return d;
}
rt::Ref<Mutable> text(const char* s) { return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(s))); }

// The title in a tab of height `h` made by InventoryWindow::addLabel stands
// centred, top and bottom margins within a pixel of each other, clear of the
// tab's frame.
void expectCentredTitle(const rt::Ref<platform::display::Sprite>& tab, double h) {
  ASSERT_TRUE(tab);
  auto label = rt::as<orvexfl::TextSprite>(tab->getChildAt(tab->get_numChildren() - 1));
  ASSERT_TRUE(label && label->bounds);
  const double top = label->get_y() + label->bounds->y.toFloat();
  const double bottom = h - (top + label->bounds->height.toFloat());
  EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;
  EXPECT_GE(bottom, 2);
}

class ItemWindowsPixelTest : public rendertest::GLSceneTest<WindowData> {
 protected:
  using Data = WindowData;
  void SetUp() override {
    GLSceneTest::SetUp();
    if (IsSkipped()) return;
    if (!controls::Controller::instance)
      controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    player = data.local();
  }
  void clearScene() override {
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    mining::ui::BuyPrompt::opened = nullptr;
    GLSceneTest::clearScene();
    player = nullptr;
    controller = nullptr;
  }
  static void tap(const char* action) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(action)));
  }
  static rt::Ref<orvexfl::ContainerSprite> layer() { return orvexfl::Application::instance->container; }
  void give(const char* id, int32_t n, const rt::Ref<BaseInventory>& to = nullptr) {
    (to ? to : rt::Ref<BaseInventory>(player->inventory))->addItems(item(id), n);
  }
  // The player's purse holding `coins`.
  void purse(int32_t coins) {
    player->inventory->addItems(item("coin_purse"), 1, 500 - coins);
    player->getStorage(rt::String("coins"))->update();
  }
  // The whole container at twice its size, a viewport at a time.
  rt::Ref<platform::display::BitmapData> screen() { return hudtest::wideShot(*renderer, stage, W, H); }
  void compare(const char* golden) { hudtest::expectWideShotAsGolden(screen(), golden); }

  rt::Ref<controls::Controller> controller;
  rt::Ref<mining::Player> player;
};

TEST_F(ItemWindowsPixelTest, TheStorehouseTransferWindowWithTheFocusOnARow) {
  auto hoard = rt::cast<mining::structure::Storehouse>(
      objects_test::structureInfo(
          R"(<structure id="hoard" type="storehouse" main="true" title="'Hoard'" width="16" height="16"/>)")
          ->create(0, 0));
  data.field->addStructure(hoard, nullptr);
  auto chest = rt::make<Inventory>();
  for (const char* id : {"stone", "copper", "bread"}) give(id, 12);
  give("pickaxe", 1);
  give("pebble", 30, chest);
  give("ration", 4, chest);
  auto w = rt::create<mining::ui::ToggleTransferInventory>(rt::Ref<rt::Object>(player), rt::Ref<BaseInventory>(chest),
                                                           text("Chest"), rt::Ref<rt::Object>(layer()),
                                                           rt::Ref<Mutable>(), data.field);
  layer()->addDisplay(w, 2);
  Data::frame(30);
  tap("right");  // from the tab bar into the left list
  tap("down");
  Data::frame(2);
  ASSERT_TRUE(w->clickables->selected);
  EXPECT_TRUE(rt::as<controls::Button>(w->clickables->selected));
  expectCentredTitle(w->fromLabel, 16);  // the storehouse window's own left title too
  compare("transfer_window.png");
}

TEST_F(ItemWindowsPixelTest, TheStoreWithABuyPromptOpen) {
  purse(60);
  give("bread", 5);
  give("stone", 20);
  auto stock = rt::make<Inventory>();
  give("ration", 8, stock);
  give("bread", 3, stock);
  give("coin_purse", 1, stock);
  auto types = rt::make<rt::IntMap<bool>>();
  types->set(item("bread")->type->index, true);
  mining::ui::BuyPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::BuyPrompt>>>();
  auto w = rt::create<mining::ui::StoreWindow>(player, rt::Ref<BaseInventory>(player->inventory),
                                               rt::Ref<BaseInventory>(stock), rt::Ref<rt::Object>(layer()), types,
                                               1.0, nullptr);
  layer()->addDisplay(w, 2);
  Data::frame(30);
  w->onSelect(rt::Dynamic(rt::make<ItemParent>(rt::Ref<BaseInventory>(stock), item("ration"), 8, 0, rt::String())));
  ASSERT_EQ(mining::ui::BuyPrompt::opened->length(), 1);
  Data::frame(30);
  compare("store_window.png");
}

TEST_F(ItemWindowsPixelTest, TheShopsOffers) {
  purse(30);
  auto offers = rt::make<rt::DynArray>();
  for (auto [id, price] : {std::pair{"bread", 5}, {"ration", 8}, {"pickaxe", 40}, {"coin_purse", 15}})
    offers->push(rt::Dynamic(rt::make<mining::item::ItemValueCt>(item(id), price, 0, rt::String(), true)));
  auto shop = rt::make<mining::ui::ShopWindow>(player, rt::Ref<rt::Object>(layer()), offers, rt::String(),
                                               rt::String(), text("Pedlar"), nullptr);
  layer()->addDisplay(shop, 2);
  Data::frame(30);
  compare("shop_window.png");
  orvexfl::OrvexFL::remove(shop);
}

TEST_F(ItemWindowsPixelTest, TheItemPicker) {
  for (const char* id : {"stone", "copper", "bread", "pickaxe", "lantern"}) give(id, 7);
  auto list = rt::make<mining::ui::ItemList>(rt::Ref<rt::Object>(layer()), rt::Ref<BaseInventory>(player->inventory),
                                             rt::Dynamic(rt::String("Pick one")), true, nullptr,
                                             rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }), false,
                                             rt::Dynamic(rt::String("None")));
  layer()->addDisplay(list, 2);
  Data::frame(30);
  tap("down");
  Data::frame(2);
  compare("item_list.png");
}

TEST_F(ItemWindowsPixelTest, TheEatPrompt) {
  give("bread", 6);
  auto row = rt::make<ItemParent>(rt::Ref<BaseInventory>(player->inventory), item("bread"), 6, 0, rt::String());
  auto p = rt::create<mining::ui::EatPrompt>(rt::Ref<rt::Object>(layer()), player, rt::Dynamic(row), 6,
                                             rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }));
  layer()->addDisplay(p, 3);
  Data::frame(30);
  compare("eat_prompt.png");
}

TEST_F(ItemWindowsPixelTest, TheFeedingListWithItsFoodValues) {
  ItemInfo::loadItem(model_test::view(
      R"(<item id="test_pet" durability="40"><food id="bread" value="6"/><food id="copper" value="2"/></item>)"));
  for (const char* id : {"stone", "copper", "bread"}) give(id, 5);
  auto action = rt::make<mining::item::Action>(rt::String("feed"), rt::String(">>Feed"),
                                               model_test::view(R"(<action id="feed" select=">>Feed the pet"/>)"));
  auto feed = rt::make<mining::item::FeedItem>(action, player, item("test_pet"), 30, rt::String(), nullptr, false,
                                               nullptr, nullptr, nullptr);
  Data::frame(30);
  tap("down");
  Data::frame(2);
  compare("feed_list.png");
}

TEST_F(ItemWindowsPixelTest, TheFeedingCountPrompt) {
  ItemInfo::loadItem(model_test::view(R"(<item id="test_pet" durability="40"><food id="bread" value="6"/></item>)"));
  give("bread", 5);
  auto action = rt::make<mining::item::Action>(rt::String("feed"), rt::String(">>Feed"),
                                               model_test::view(R"(<action id="feed" select=">>Feed the pet"/>)"));
  mining::item::FeedItem::shown = rt::make<rt::DynArray>();
  auto feed = rt::make<mining::item::FeedItem>(action, player, item("test_pet"), 20, rt::String(), nullptr, false,
                                               nullptr, nullptr, nullptr);
  Data::frame(30);
  // Hunger 20, bread 6: the prompt offers 0 to 4 and starts at 3.
  mining::item::FeedItem::shown->get(0).as<rt::DynStringMap>()->get(rt::String("window")).as<mining::ui::ItemList>()
      ->onSelect(rt::Dynamic(
          rt::make<ItemParent>(rt::Ref<BaseInventory>(player->inventory), item("bread"), 5, 0, rt::String())));
  Data::frame(30);
  tap("up");
  Data::frame(2);
  compare("feed_count.png");
  mining::item::FeedItem::shown = nullptr;
}

}  // namespace

namespace {

// The rows of these windows show each core item by its name: a definition
// without a language name drew a row with nothing but its count.
class CoreItemLooksTest : public playertest::LocalPlayerFixture {};

TEST_F(CoreItemLooksTest, CoreItemsHaveNames) {
  struct Case {
    const char* id;
    const char* name;
  };
  const Case cases[] = {
      {"dirt", "Dirt"},       {"stone", "Stone"},           {"copper", "Copper"},      {"bread", "Bread"},
      {"tonic", "Tonic"},     {"ration", "Ration"},         {"pickaxe", "Pickaxe"},    {"pebble", "Pebble"},
      {"letter", "Letter"},   {"seer_lens", "Seer's lens"}, {"ember_gem", "Ember gem"}, {"iron_pickaxe", "Iron pickaxe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rt::Ref<ItemInfo> d = item(c.id);
    ASSERT_TRUE(d);
    rt::Ref<Mutable> name = d->getName();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->get().toString().std(), c.name);
  }
}

// A window's title stands centred in its tab.
TEST_F(CoreItemLooksTest, TitlesStandCentredInTheirTabs) {
  for (const char* title : {"Inventory", "Pick one", "gypq"}) {
    SCOPED_TRACE(title);
    auto parent = rt::make<platform::display::Sprite>();
    expectCentredTitle(mining::ui::InventoryWindow::addLabel(parent, text(title), 100, 0, 100, 16), 16);
  }
}

}  // namespace
