#pragma once
// A running game with the core data, a controller and a local player of a
// type with "weapon" and "shield" slots, for the tests of the HUD's item
// parts. `def` finds a core definition, `give` adds to the player's
// inventory, `wear` equips (from the inventory) and `onStage` puts a display
// on the stage (taken off again in TearDown). `frames` steps the stage.

#include <gtest/gtest.h>

#include <vector>

#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/GUI.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"

namespace hudtest {

class HudGear : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    player = local(type("<slot id='weapon'/><slot id='shield'/>"));
  }
  void TearDown() override {
    for (const auto& d : staged) orvexfl::OrvexFL::remove(d);
    staged.clear();
    if (mining::ui::GUI::instance) rt::Ref<mining::ui::GUI>(mining::ui::GUI::instance)->destroy();
    mining::ui::GUI::clearStaticDisplays();
    player = nullptr;
    controller = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<mining::item::ItemInfo> def(const char* id) {
    rt::Ref<mining::item::ItemInfo> d = mining::item::ItemInfo::_get(rt::String(id));
    EXPECT_TRUE(d) << id;
    return d;
  }
  void give(const char* id, int32_t n, const char* name = nullptr) {
    player->inventory->addItems(def(id), n, 0, name ? rt::String(name) : rt::String());
  }
  void wear(const char* id, const char* name = nullptr) {
    give(id, 1, name);
    player->equipment->equip(def(id)->asItem(0, name ? rt::String(name) : rt::String()), rt::Dynamic(player));
  }
  template <class T>
  rt::Ref<T> onStage(const rt::Ref<T>& d) {
    platform::Lib::current()->addChild(d);
    staged.push_back(d);
    return d;
  }
  static void frames(int n) { frame(n); }

  rt::Ref<mining::Player> player;
  rt::Ref<controls::Controller> controller;
  std::vector<rt::Ref<platform::display::DisplayObject>> staged;
};

}  // namespace hudtest
