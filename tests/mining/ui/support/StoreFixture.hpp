#pragma once
// A running game for the trading windows and prompts: the local player with
// an empty inventory, plain button looks, item categories (food and
// materials that stores buy, tools that show no counts), a few priced items,
// a coin purse, recorded sounds, and helpers for the coins held and for
// the popups on the interface layer.

#include <optional>
#include <string>

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Storage.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/support/BarArt.hpp"
#include "platform/File.hpp"
#include "runtime/XmlIterator.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Xml.hpp"

namespace storetest {

// The core data's coin art (plain, tall and animated "coins"), the HUD's
// stat icons and the bar icons (health, stamina, oxygen, "coin" at 8 x 8).
inline void loadArt() {
  bartest::loadBarArt();
  const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
  bartest::loadSheet(folder, "store_tiles.png", 16, 16);
  bartest::loadSheet(folder, "store_tall.png", 16, 32);
  bartest::loadSheet(folder, "hud_tiles.png", 16, 16);
  for (const char* file : {"store_tiles.xml", "hud_tiles.xml"}) bartest::loadTiles(folder + file);
}

inline void define(const std::string& xml) {
  mining::item::ItemInfo::loadItem(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
}

class StoreFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    looks_.emplace();
    for (const char* xml : {R"(<itemtype id="misc" default="true"/>)", R"(<itemtype id="food" action="eat"/>)",
                            R"(<itemtype id="material"/>)", R"(<itemtype id="tool" showCount="false"/>)",
                            R"(<itemtype id="purse"/>)", R"(<itemtype id="blueprint"/>)"})
      mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String(xml)));
    for (const char* xml : {
             R"(<item id="bread" type="food" cost="4" health="10"/>)",
             R"(<item id="pie" type="food" cost="3"/>)",
             R"(<item id="cake" type="food" cost="100"/>)",
             R"(<item id="crumb" type="food" cost="1"/>)",
             R"(<item id="stale" type="food" cost="0"/>)",
             R"(<item id="cursed" type="food" cost="-5"/>)",
             R"(<item id="ore" type="material" cost="10"/>)",
             R"(<item id="pick" type="tool" cost="5"/>)",
             R"(<item id="rope" type="tool" cost="8" showCount="true"/>)",
             R"(<item id="relic" type="none" cost="50"/>)",
             R"(<item id="plan" type="blueprint" cost="9"/>)",
             R"(<item id="pouch" type="purse" storage="coins" durability="100" cost="10"/>)",
         })
      define(xml);
    orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
    orvexfl::adv::sound::Sound::sound->set(rt::String("warning"), rt::String("sfx/warning_test"));
    orvexfl::adv::sound::Sound::sound->set(rt::String("buy"), rt::String("sfx/buy_test"));
    player = local();
  }
  void TearDown() override {
    player = nullptr;
    looks_.reset();
    LocalPlayerFixture::TearDown();
  }

  static void loadArt() { storetest::loadArt(); }
  static void define(const std::string& xml) { storetest::define(xml); }
  static rt::Ref<mining::item::ItemInfo> def(const char* id) { return mining::item::ItemInfo::_get(rt::String(id)); }
  static int32_t index(const char* category) { return mining::item::ItemCategory::types->get(rt::String(category))->index; }

  // The player's purse: one pouch of capacity 100 per 100 of `capacity`,
  // holding `held` coins in all.
  void purse(int32_t held, int32_t capacity = 100) {
    player->inventory->setItemCount(def("pouch"), 0);
    int32_t left = held;
    for (int32_t room = capacity; room > 0; room -= 100) {
      const int32_t in = std::min(left, 100);
      player->inventory->addItems(def("pouch"), 1, 100 - in);
      left -= in;
    }
    coins()->update();
  }
  rt::Ref<mining::item::Storage> coins() { return player->getStorage(rt::String("coins")); }
  int32_t held() { return coins()->cached_value; }
  int32_t count(const rt::Ref<mining::item::BaseInventory>& inv, const char* id) {
    return inv->getItemCount(def(id));
  }
  rt::Ref<mining::item::ItemParent> row(const rt::Ref<mining::item::BaseInventory>& inv, const char* id,
                                        int32_t n = -1) {
    return rt::make<mining::item::ItemParent>(inv, def(id), n < 0 ? count(inv, id) : n, 0, rt::String());
  }

  // Whether a sound file was asked to play since the last `quiet`.
  static bool played(const char* file) {
    auto& cd = orvexfl::adv::sound::SoundManager::sound_cooldown;
    return cd && cd->exists(rt::String(file));
  }
  static void quiet() { orvexfl::adv::sound::SoundManager::sound_cooldown = nullptr; }

  // The popups at (128, 52) on the interface layer.
  int32_t warnings() {
    const int32_t ui = app->getUILayer();
    if (ui >= app->container->get_numChildren()) return 0;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(app->container->getChildAt(ui));
    int32_t n = 0;
    for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
      if (auto popup = rt::as<orvexfl::ui::Popup>(layer->getChildAt(i));
          popup && popup->get_x() == 128 && popup->get_y() == 52)
        ++n;
    return n;
  }

  rt::Ref<mining::Player> player;

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

}  // namespace storetest
