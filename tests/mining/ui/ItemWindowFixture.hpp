#pragma once
// A running game with a local player for the item window tests: a
// controller, the categories "tools" and "food", the count prompts and
// choice lists recorded, the drop warning on. `def` registers a definition
// made from XML, `held` gives the player items and the row listing them,
// `open` puts an inventory window on level 2 of the UI container and lets it
// slide in, `tap` presses a control, `onLevel2` finds the windows of a
// class on that level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/MyController.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/CharacterBars.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/SelectItemList.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/WeightInventoryWindow.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Subscription.hpp"

namespace invwintest {

using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::ui::InventoryWindow;

class ItemWindowFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    mining::item::ItemCategory::load(model_test::element(R"(<itemtype id="tools"/>)"));
    mining::item::ItemCategory::load(model_test::element(R"(<itemtype id="food" action="eat"/>)"));
    player = local();
    mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
    mining::ui::Choice::open = nullptr;
    mining::Player::WARN_TOSS = true;
  }
  void TearDown() override {
    mining::ui::ItemCountPrompt::opened = nullptr;
    mining::ui::Choice::open = nullptr;
    orvexfl::WindowCount::window_ct = 0;
    player = nullptr;
    controller = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // A registered definition.
  static rt::Ref<ItemInfo> def(const std::string& xml) {
    rt::Ref<ItemInfo> d = ItemInfo::create(model_test::view(xml));
    ItemInfo::add(d);
    return d;
  }
  // A row of `count` items of the definition, held by the player.
  rt::Ref<ItemParent> held(const rt::Ref<ItemInfo>& d, int32_t count, int32_t value = 0,
                           const rt::String& name = rt::String()) {
    player->inventory->addItems(d, count, value, name);
    return rt::make<ItemParent>(rt::Ref<mining::item::BaseInventory>(player->inventory), d, count, value, name);
  }
  rt::Ref<InventoryWindow> open() {
    auto w = rt::make<InventoryWindow>(player, rt::Ref<rt::Object>(orvexfl::Application::instance->container));
    orvexfl::Application::instance->container->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  static void tap(const char* action) {
    controls::Controller::instance->dispatchEvent(
        rt::make<controls::CEvent>(controls::Controller::TAP, rt::String(action)));
  }
  // The windows of a class on level 2 of the UI container, in order.
  template <class T>
  static std::vector<rt::Ref<T>> onLevel2() {
    return minetest::windowsOnLevel2<T>();
  }
  int32_t count(const rt::Ref<ItemInfo>& d) { return player->inventory->getItemCount(d); }
  void allowHotkeys() { player->state->flags->set(rt::String("allow_hotkeys"), true); }

  rt::Ref<mining::Player> player;
  rt::Ref<controls::Controller> controller;
};

}  // namespace invwintest
