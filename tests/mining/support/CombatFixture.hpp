#pragma once
// A running game with a local player for the mining and combat tests: the
// world reset (playertest::LocalPlayerFixture, with its area "field"), the
// common, warning and combat texts loaded, item definitions registered from
// XML text, and a local player of a small type (health 20, stamina 30) with
// the slots pickaxe, weapon, shield, head and armor, not paused.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Function.hpp"

namespace combattest {

class CombatFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    mining::item::ItemInfo::reset();
    for (const char* f : {"vitals.xml", "combat_items.xml"}) loadTexts(f);
    player = local(type(
        "<slot id='pickaxe'/><slot id='weapon'/><slot id='shield'/><slot id='head'/><slot id='armor'/>"));
    player->paused->set(rt::Dynamic(false));
    player->health = player->getMaxHealth();
    player->stamina = player->getMaxStamina();
  }
  void TearDown() override {
    player = nullptr;
    mining::item::ItemInfo::reset();
    LocalPlayerFixture::TearDown();
  }

  static void loadTexts(const std::string& file) { ASSERT_TRUE(playertest::loadCoreTexts(file)) << file; }

  // Registers an item definition from its XML text.
  static rt::Ref<mining::item::ItemInfo> item(const std::string& xml) { return playertest::defineItem(xml); }
  // Puts a new item of the definition (value, custom name) into its slot of
  // `who`; the worn item.
  static rt::Ref<mining::item::Item> wear(const rt::Ref<mining::Player>& who,
                                          const rt::Ref<mining::item::ItemInfo>& info, int32_t value = 0,
                                          const std::string& name = "") {
    const rt::String slot = info->xml->get(rt::String("slot"));
    who->equipment->forceEquip(slot, rt::Dynamic(who),
                               rt::make<mining::item::Item>(info, value, name.empty() ? rt::String() : rt::String(name)));
    return who->equipment->getItem(slot);
  }
  // Gives the player a "power" pool holding `amount` (0 to 10).
  void powerPool(int32_t amount) {
    rt::Ref<mining::item::ItemInfo> cell = item(R"(<item id="cell" storage="power" durability="10" action="use"/>)");
    player->inventory->addItems(cell, 1, 10 - amount);
    player->getStorage(rt::String("power"))->update();
  }
  int32_t power() { return player->getStorageValue(rt::String("power")); }
  // Counts the warnings the player shows.
  void countWarnings() {
    player->addEventListener(mining::Player::WARNING, rt::fn([this](rt::Dynamic) {
                               ++warnings;
                               return rt::Dynamic();
                             }));
  }

  rt::Ref<mining::Player> player;
  int warnings = 0;
};

}  // namespace combattest
