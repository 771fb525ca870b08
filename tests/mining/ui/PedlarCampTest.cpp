// The pedlar's camp of the meadow, over the core data: operating it opens
// the pedlar's shop with its offers in coins; buying a bread takes its price
// from the purse, and closing the shop shows the second shop (pebbles for
// copper) only once the miner has listened to the whispering stone.
#include <gtest/gtest.h>

#include <optional>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/StorageItems.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/BuyPrompt.hpp"
#include "mining/ui/ShopWindow.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/ContainerSprite.hpp"

namespace {

using mining::ui::ShopWindow;

class PedlarCampTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    looks_.emplace();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"items.xml", "player_items.xml", "shop.xml"}) minetest::loadCoreDefsWithSounds(loaders, f);
    playertest::loadCoreTexts("shop.xml");
    enter(ascii_area::AsciiArea{{"      ", "      ", "######"}}, 2, 1);
  }
  void TearDown() override {
    looks_.reset();
    PlayerControlFixture::TearDown();
  }
  // The shop on the window layer, or null.
  static rt::Ref<ShopWindow> shown() {
    rt::Ref<orvexfl::ContainerSprite> c = mining::Main::getContainer();
    if (c->get_numChildren() <= 2) return nullptr;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2));
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (auto w = rt::as<ShopWindow>(layer->getChildAt(i))) return w;
    return nullptr;
  }
  // Operates the camp where the miner stands and closes each shop it opens;
  // gives the currencies of the shops shown, in order.
  std::vector<std::string> visit(const std::function<void(const rt::Ref<ShopWindow>&)>& inside = nullptr) {
    auto camp = rt::as<mining::world::BasicObject>(
        mining::world::ObjectInfo::get(rt::String("pedlar_camp"))->create(rt::Dynamic(2 * 16), rt::Dynamic(1 * 16)));
    EXPECT_TRUE(camp);
    if (!camp) return {};
    area->addObject(camp);
    me->onPositionChanged();
    EXPECT_EQ(me->object.get(), camp.get());
    me->onSelect();
    std::vector<std::string> currencies;
    for (int i = 0; i < 4; ++i) {
      rt::Ref<ShopWindow> shop = shown();
      if (!shop) break;
      currencies.push_back(shop->currency.std());
      if (inside) inside(shop);
      model_test::settle(shop);
      shop->close();
      model_test::settle(shop);
      EXPECT_FALSE(shop->get_parent());
    }
    area->removeObject(camp);
    return currencies;
  }

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

TEST_F(PedlarCampTest, TheCampSellsForCoinsAndForPebblesOnceTheStoneWasHeard) {
  minetest::fillStorage(me->getStorage(rt::String("coins")), 20);
  auto bread = mining::item::ItemInfo::_get(rt::String("bread"));
  EXPECT_EQ(visit([&](const rt::Ref<ShopWindow>& shop) {
              ASSERT_TRUE(shop->offerInventory->getItem(bread));
              EXPECT_EQ(shop->offerInventory->getItem(bread)->count, 5);
              auto row = rt::make<mining::item::ItemParent>(shop->offerInventory, bread, 5, 0, rt::String());
              EXPECT_TRUE(shop->isEnabled(rt::Dynamic(row)));
              EXPECT_TRUE(shop->onBuy(row, 20, 2));
            }),
            std::vector<std::string>{"coins"});
  EXPECT_EQ(me->getStorageValue(rt::String("coins")), 10);
  EXPECT_EQ(me->inventory->getItemCount(bread), 2);

  me->state->setFlag(rt::String("stone_listened"), true);
  EXPECT_EQ(visit(), (std::vector<std::string>{"coins", "item:pebble"}));
}

}  // namespace
