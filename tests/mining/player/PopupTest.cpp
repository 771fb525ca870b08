// The local player's warnings, item popups, options menu and HUD.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::Player;
using mining::item::ItemInfo;
using mining::ui::ItemPopup;

// Gives each test two known items, gem and ore, and an empty list of shown popups. The list and
// the current HUD are static, so they are replaced or cleared around each test to keep one test's
// popups out of the next one's counts.
class PlayerPopupTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ItemPopup::shown = rt::make<rt::Array<rt::Ref<ItemPopup>>>();
    for (const char* xml : {R"(<item id="gem"/>)", R"(<item id="ore"/>)"})
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
  }
  void TearDown() override {
    ItemPopup::shown = nullptr;
    mining::ui::GUI::instance = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // Looks the item up by id among those loaded in SetUp, so repeated calls can be compared by
  // pointer.
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
};

TEST_F(PlayerPopupTest, WarningsDoNotStackAndRemotePlayersGetNone) {
  rt::Ref<Player> other = remote();
  // A remote player gets null back and its warning field stays empty.
  EXPECT_FALSE(other->showWarning(rt::Dynamic(rt::String("No"))));
  EXPECT_FALSE(other->warning);

  rt::Ref<Player> p = local();
  rt::Ref<orvexfl::ui::Popup> first = p->showWarning(rt::Dynamic(rt::String("Too heavy")));
  ASSERT_TRUE(first);
  EXPECT_EQ(p->warning, first);
  EXPECT_EQ(first->get_x(), 128);
  EXPECT_EQ(first->get_y(), 52);
  EXPECT_EQ(first->hold, 60);
  EXPECT_EQ(first->fadeOut, 20);
  // While one warning is up, the next is refused with null and not queued, and the field keeps the
  // first.
  EXPECT_FALSE(p->showWarning(rt::Dynamic(rt::String("Still too heavy"))));
  EXPECT_EQ(p->warning, first);
  // The popup lives 20 + 60 + 20 = 100 frames, so after 99 it is still on the stage and still
  // blocks a new one, even though it is fading.
  frame(99);  // 20 in, 60 held, 20 out
  EXPECT_TRUE(first->stageRaw());
  EXPECT_FALSE(p->showWarning(rt::Dynamic(rt::String("Again"))));
  // This makes 101 frames, one past the end. Leaving the stage is what lets the next warning
  // through.
  frame(2);
  EXPECT_FALSE(first->stageRaw());
  rt::Ref<orvexfl::ui::Popup> next = p->showWarning(rt::Dynamic(rt::String("Again")));
  ASSERT_TRUE(next);
  EXPECT_NE(next, first);
}

TEST_F(PlayerPopupTest, ItemPopupsShowTheItemAndCountForTheLocalPlayer) {
  EXPECT_FALSE(remote()->itemPopup(def("gem")));
  rt::Ref<Player> p = local();
  rt::Ref<ItemPopup> plain = p->itemPopup(def("gem"));
  ASSERT_TRUE(plain);
  // With no custom name the popup holds the definition itself, not an item made from it.
  EXPECT_EQ(plain->item.object(), def("gem").get());
  EXPECT_FALSE(plain->showsCount());
  rt::Ref<ItemPopup> named = p->itemPopup(def("gem"), 3, rt::String("Lucky"), false);
  ASSERT_TRUE(named);
  // A custom name needs an Item to carry it, so the popup holds one that wraps the same
  // definition.
  rt::Ref<mining::item::Item> it = named->item.as<mining::item::Item>();
  ASSERT_TRUE(it);
  EXPECT_EQ(it->getCustomName().std(), "Lucky");
  EXPECT_EQ(it->info.get(), def("gem").get());
  EXPECT_TRUE(named->showsCount());
  // Counts the two local popups. The remote call at the start added none.
  EXPECT_EQ(ItemPopup::shown->length(), 2);
}

TEST_F(PlayerPopupTest, SeveralItemsStandSideBySideCentred) {
  auto list = rt::make<rt::Array<rt::Ref<mining::item::ItemCt>>>();
  list->push(rt::make<mining::item::ItemCt>(def("gem"), 1));
  list->push(rt::make<mining::item::ItemCt>(def("ore"), 4));
  list->push(rt::make<mining::item::ItemCt>(def("gem"), 2));
  // Refused before anything is shown, as the count of 3 below confirms.
  EXPECT_FALSE(remote()->multiItemPopup(list));
  rt::Ref<ItemPopup> last = local()->multiItemPopup(list);
  // The two gem entries are not merged, so each entry in the list gets its own popup.
  ASSERT_EQ(ItemPopup::shown->length(), 3);
  EXPECT_EQ(last, ItemPopup::shown->get(2));
  // Three popups spaced 16 apart around 0 give 16, 0 and -16, with the first entry on the positive
  // side.
  const double offsets[] = {16, 0, -16};
  const int32_t counts[] = {1, 4, 2};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(ItemPopup::shown->get(i)->offset, offsets[i]) << i;
    EXPECT_EQ(ItemPopup::shown->get(i)->count, counts[i]) << i;
  }
}

TEST_F(PlayerPopupTest, TheHudIsMadeOnceAfterTheStoragesAndSwitchesOffAndOn) {
  rt::Ref<Player> p = local();
  // The id is known but has no storage yet. Asking for the HUD has to create it and announce it
  // through ADD_STORAGE.
  p->storage->set(rt::String("power"), nullptr);
  std::vector<std::string> added;
  p->addEventListener(Player::ADD_STORAGE, rt::fn([&](rt::Ref<rt::Event> e) {
    auto s = rt::as<orvexfl::events::ObjectEvent>(e)->data.as<mining::item::Storage>();
    added.push_back(s ? s->id.std() : "?");
  }));
  rt::Ref<mining::ui::PlayerGUI> hud = p->getGUI();
  ASSERT_TRUE(hud);
  EXPECT_EQ(added, std::vector<std::string>{"power"});
  EXPECT_TRUE(p->storage->get(rt::String("power")));
  // A second call returns the same HUD and announces no storage again.
  EXPECT_EQ(p->getGUI(), hud);
  EXPECT_EQ(added.size(), 1u);
  EXPECT_EQ(hud->getPlayer().get(), p.get());

  p->refreshGUI();
  EXPECT_EQ(mining::ui::GUI::instance.get(), hud.get());
  p->destroyGUI();
  // Destroying clears the current HUD, while the player's own object stays alive in `hud`.
  EXPECT_FALSE(mining::ui::GUI::instance);
  // Another HUD current (a vehicle's): the refresh leaves it.
  auto vehicleHud = rt::make<mining::ui::GUI>();
  // Initialising makes this HUD the current one, which is the state the refresh must respect.
  vehicleHud->init();
  p->refreshGUI();
  EXPECT_EQ(mining::ui::GUI::instance.get(), vehicleHud.get());
  // Switching off and refreshing did not build the player's HUD a second time.
  EXPECT_EQ(hud->builds, 1);
}

TEST_F(PlayerPopupTest, OptionsOpenOnTheContainersThirdLayerAndCancelFallsBackToThem) {
  rt::Ref<Player> p = local();
  // Nothing else is open to cancel, so the options menu opens.
  p->onCancel();
  rt::Ref<platform::display::DisplayObjectContainer> layer =
      rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(2));
  ASSERT_TRUE(layer);
  // Guards the index below, which would be -1 for an empty layer.
  ASSERT_GT(layer->get_numChildren(), 0);
  // The last child is drawn on top, so the menu must be the front one in its layer.
  EXPECT_TRUE(rt::as<mining::ui::Options>(layer->getChildAt(layer->get_numChildren() - 1)));
}

}  // namespace
