#pragma once
// A running game whose local player is made from a small inline player type
// (health 20, stamina 25, oxygen 10), with item definitions registered from
// inline XML, the game's common, warning and item texts loaded, and the
// popups and notifications the player shows read back as text.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace vitalstest {

class VitalsFixture : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    loadTexts("vitals.xml");
    mining::item::ItemInfo::reset();
    type = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(R"(<player id="hero" health="20" stamina="25" oxygen="10"/>)")),
        rt::String("data/core/")));
    player = makePlayer();
    app->player = player;
  }
  void TearDown() override {
    player = nullptr;
    mining::item::ItemInfo::reset();
    MainFixture::TearDown();
  }

  // A player of the type at full health.
  rt::Ref<mining::Player> makePlayer() {
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(0), rt::Dynamic(0));
    p->health = p->getMaxHealth();
    p->paused->set(rt::Dynamic(false));  // no window open
    return p;
  }

  // Loads the language file data/core/lang/<file> when it exists.
  static void loadTexts(const std::string& file) { playertest::loadCoreTexts(file); }

  // Registers an item definition from its XML text.
  static rt::Ref<mining::item::ItemInfo> item(const std::string& xml) { return playertest::defineItem(xml); }

  // Gives the player equipment slots of these ids.
  void slots(std::vector<rt::String> ids) {
    player->equipment = rt::make<mining::item::EquipmentSlots>(rt::make<rt::Array<rt::String>>(std::move(ids)));
  }
  // Puts a new item of the definition into its slot; the worn item.
  rt::Ref<mining::item::Item> wear(const rt::Ref<mining::item::ItemInfo>& info, int32_t value = 0) {
    const rt::String slot = info->xml->get(rt::String("slot"));
    player->equipment->forceEquip(slot, rt::Dynamic(player), rt::make<mining::item::Item>(info, value, rt::String()));
    return player->equipment->getItem(slot);
  }

  // The texts of the popups on the user-interface layer, oldest first.
  std::vector<std::string> popups() const {
    std::vector<std::string> out;
    rt::Ref<platform::display::DisplayObjectContainer> layer = app->container;
    collect(layer, out);
    return out;
  }
  static void collect(const rt::Ref<platform::display::DisplayObjectContainer>& c, std::vector<std::string>& out) {
    if (!c) return;
    for (int32_t i = 0; i < c->get_numChildren(); ++i) {
      rt::Ref<platform::display::DisplayObject> o = c->getChildAt(i);
      if (auto p = rt::as<orvexfl::ui::Popup>(o)) {
        for (int32_t j = 0; j < p->get_numChildren(); ++j)
          if (auto t = rt::as<orvexfl::TextSprite>(p->getChildAt(j))) out.push_back(t->text->get().toString().std());
        continue;
      }
      collect(rt::as<platform::display::DisplayObjectContainer>(o), out);
    }
  }
  // How many notifications were queued.
  static int32_t notices() {
    return mining::ui::NotificationQueue::handedOver;
  }

  rt::Ref<mining::PlayerInfo> type;
  rt::Ref<mining::Player> player;
};

}  // namespace vitalstest
