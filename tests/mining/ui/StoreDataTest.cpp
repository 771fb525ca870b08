// The core data of trading as the game loads it: the coin tiles (plain,
// tall and animated), the trade sounds, the foods whose gains the eat prompt
// shows, the large purse, and the provisioner market with its categories and
// the achievement its large purse asks for.
#include <gtest/gtest.h>

#include "runtime/Reflect.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/structure/Market.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/EatPrompt.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

// Loads the store definitions on top of a few made by hand, then checks the registries and objects
// that come out of them. SetUp registers the action loaders, the item categories and a coin purse
// before it loads store.xml, and creates the player last. The tests then look tiles, sounds, items
// and the market up by id, and build a real eat prompt and a real market from what they find.
class StoreDataTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    // The market test looks both categories up by id and uses their indexes, so they have to be
    // registered here.
    for (const char* xml : {R"(<itemtype id="food" action="eat"/>)", R"(<itemtype id="material"/>)"})
      mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String(xml)));
    storetest::define(R"(<item id="coin_purse" type="material" storage="coins" durability="500"/>)");
    minetest::loadCoreDefsWithSounds(loaders, "store.xml");
    storetest::loadArt();
    player = local();
  }
  void TearDown() override {
    // The fixture's own reference goes before the base class takes down the world the player
    // belongs to.
    player = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<mining::item::ItemInfo> def(const char* id) {
    auto d = mining::item::ItemInfo::_get(rt::String(id));
    // ASSERT macros need a function returning void, so a missing id is reported by name here and
    // null is still returned.
    EXPECT_TRUE(d) << id;
    return d;
  }

  rt::Ref<rt::DynStringMap> loaders;
  rt::Ref<mining::Player> player;
};

TEST_F(StoreDataTest, CoinTilesAndTradeSoundsAreThere) {
  for (const char* id : {"coins", "coins_spin", "coins_tall"}) EXPECT_TRUE(tiles::Tile::_get(rt::String(id))) << id;
  EXPECT_EQ(tiles::Tile::get(rt::String("coins"))->getTileHeight(0, 0), 16);
  EXPECT_EQ(tiles::Tile::get(rt::String("coins_tall"))->getTileHeight(0, 0), 32);
  // The spinning coin has to exist twice under one id, as a tile and as an animation.
  EXPECT_TRUE(tiles::TileAnimation::find(rt::String("coins_spin")));
  for (const char* id : {"buy", "warning"}) {
    // The sound table is a pointer that can be null, so it is checked before the lookup below goes
    // through it.
    ASSERT_TRUE(orvexfl::adv::sound::Sound::sound) << id;
    EXPECT_TRUE(orvexfl::adv::sound::Sound::sound->exists(rt::String(id))) << id;
  }
}

TEST_F(StoreDataTest, FoodsShowTheirGainsAndLosses) {
  struct Case {
    const char* id;
    // Losses are negative, and `stats` is the number of entries in the prompt's stat list, not a
    // value.
    int32_t health, stamina, oxygen, stats;
  };
  // The player type has health 20 and stamina 30.
  const Case cases[] = {
      {"trail_mix", 4, 12, 0, 0},
      {"bitter_root", -3, 20, 0, 0},
      {"ember_pepper", 6, -10, -5, 1},
      {"hearty_stew", 8, 25, 0, 2},  // 40% of 20
  };
  for (const Case& c : cases) {
    // The stack holds three items, yet the expected figures are for one: trail_mix must give 4
    // health, not 12.
    auto r = rt::make<mining::item::ItemParent>(player->inventory, def(c.id), 3, 0, rt::String());
    auto p = rt::create<mining::ui::EatPrompt>(rt::Ref<rt::Object>(mining::Main::getContainer()), player,
                                               rt::Dynamic(r), 3, nullptr);
    EXPECT_EQ(p->healthPerItem, c.health) << c.id;
    EXPECT_EQ(p->staminaPerItem, c.stamina) << c.id;
    EXPECT_EQ(p->oxygenPerItem, c.oxygen) << c.id;
    EXPECT_EQ(p->stats->length(), c.stats) << c.id;
  }
  EXPECT_EQ(def("honey_cake")->xml->get(rt::String("eatStorage")).std(), "food");
  EXPECT_EQ(def("large_purse")->xml->get(rt::String("storage")).std(), "coins");
}

TEST_F(StoreDataTest, TheProvisionerStocksFoodAndAPurseWithItsAchievement) {
  auto info = mining::structure::StructureInfo::getStructure(rt::String("provisioner"));
  ASSERT_TRUE(info);
  // The cast gives null if the definition creates some other kind of structure, and the check
  // below stops the test there.
  auto market = rt::as<mining::structure::Market>(info->create(0, 0));
  ASSERT_TRUE(market);
  auto types = mining::structure::Market::getTypes(info->xml);
  // The bought types are keyed by category index, not by id, so each id is first turned into its
  // index.
  EXPECT_TRUE(types->exists(mining::item::ItemCategory::types->get(rt::String("food"))->index));
  EXPECT_TRUE(types->exists(mining::item::ItemCategory::types->get(rt::String("material"))->index));
  // The large purse asks for its achievement when bought there.
  bool asked = false;
  // The iterator comes back as a dynamic value, so hasNext and next are called by name through
  // reflection.
  rt::Dynamic it = info->xml->elementsNamed(rt::String("item"));
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    auto e = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    // Both attributes must match on the same element. The result accumulates, so items after the
    // purse cannot clear it.
    asked |= e && e->get(rt::String("id")) == rt::String("large_purse") &&
             e->get(rt::String("achievement")) == rt::String("big_spender");
  }
  EXPECT_TRUE(asked);
}

}  // namespace
