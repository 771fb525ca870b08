/*
 * Opens a smelter window on a processing queue whose fuel the test controls. SetUp adds its items,
 * an empty recipe registry and fresh recording arrays to the store fixture, then builds the fuel
 * holder and the queue that takes it. A test registers recipes with `recipe` or `bars`, lists
 * their ids in a `station` and hands that to `open`; the window then works on the same inventory,
 * holder and queue that the counting helpers read. The recordings and key flags are static, so
 * TearDown has to clear them for the next test.
 */
#pragma once
// A running game with a processing station for the smelter window tests:
// the local player, ore and bars, a scripted fuel holder that owns a queue,
// recipes read from XML text and registered, count prompts and popups
// recorded, and helpers that find what went onto the interface layers.

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/item/support/QueueFixture.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Xml.hpp"

namespace smelttest {

class SmeltFixture : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    mining::item::Recipe::reset();
    // The item types named here and the ore that `bars` consumes are defined by the base SetUp,
    // which must have run by now.
    define(R"(<item id="bar" type="material" cost="20"/>)");
    define(R"(<item id="coal" type="material"/>)");
    define(R"(<item id="slag" type="material"/>)");
    define(R"(<item id="blade" type="tool" durability="50"/>)");
    mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
    mining::ui::ItemPopup::shown = rt::make<rt::Array<rt::Ref<mining::ui::ItemPopup>>>();
    mining::ui::NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
    resetKeys();
    // Forgets sounds asked for during setup, so `played` answers for the test's own steps.
    quiet();
    orvex::common::Lang::loadLanguage(*rt::Xml::parseElement(rt::String(
                                          "<lang id='en'><section id='object.tooltip'>"
                                          "<text id='collect'>Got {item}</text></section></lang>")),
                                      rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    // The holder starts full, at 100 of 100, and must exist before the queue, which takes it at
    // construction.
    holder = rt::make<queue_test::ScriptedFuel>();
    holder->maxFuel = 100;
    holder->fuel = 100;
    queue = rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(holder), true);
  }
  // Clears the static references first, so none of them still points at a window, prompt or popup
  // of a game that is gone.
  void TearDown() override {
    mining::ui::SmeltWindow::shown = nullptr;
    mining::ui::ItemCountPrompt::opened = nullptr;
    mining::ui::ItemPopup::shown = nullptr;
    mining::ui::NotificationQueue::texts = nullptr;
    resetKeys();
    queue = nullptr;
    holder = nullptr;
    mining::item::Recipe::reset();
    StoreFixture::TearDown();
  }
  // Runs at both ends of a test, because a test that sets a key flag would otherwise leave it down
  // for the next one.
  static void resetKeys() {
    mining::Main::NO_COUNT = false;
    orvexfl::adv::AdvApp::shiftDown = false;
    orvexfl::adv::AdvApp::ctrlDown = false;
  }

  static rt::Ref<mining::item::Recipe> recipe(const std::string& xml) {
    return mining::item::Recipe::loadRecipe(model_test::view(xml));
  }
  // Two ore make `per` bars, with 5 x 25 units of work (fuel_speed 25).
  static rt::Ref<mining::item::Recipe> bars(const std::string& id = "bars", int per = 1,
                                            const std::string& attrs = "") {
    // `attrs` is pasted into the tag as written, so it must be quoted attributes and must not
    // repeat id, creates or count.
    return recipe("<recipe id='" + id + "' creates='bar' count='" + std::to_string(per) + "' " + attrs +
                  "><item id='ore' count='2'/></recipe>");
  }
  // The station definition listing recipes by id.
  static rt::Ref<orvexfl::IXml> station(const std::vector<std::string>& ids, const std::string& attrs = "") {
    std::string xml = "<structure id='furnace' " + attrs + ">";
    for (const std::string& id : ids) xml += "<recipe id='" + id + "'/>";
    return model_test::view(xml + "</structure>");
  }
  // With `show` false the window is built but not added to the container here, so a test can drive
  // it without displaying it.
  rt::Ref<mining::ui::SmeltWindow> open(const rt::Ref<orvexfl::IXml>& xml, bool show = true,
                                        const rt::String& fuelName = rt::String()) {
    auto w = rt::make<mining::ui::SmeltWindow>(player->inventory, rt::Dynamic(rt::String("Furnace")), queue,
                                               rt::Ref<rt::Object>(app->container), false, xml,
                                               rt::Ref<rt::Object>(holder), rt::Dynamic(), 0.5, 0.5, fuelName);
    if (show) app->container->addDisplay(w, 2);
    return w;
  }
  // Sets the total and does not add to it: hold("ore", 4) is enough for two runs of `bars`,
  // whatever was held before.
  void hold(const char* id, int32_t n) { player->inventory->setItemCount(def(id), n); }
  int32_t has(const char* id) { return count(player->inventory, id); }
  // Both counts follow the queue's own `craft` flag: finished work is asked for with the flag
  // itself, pending work with its opposite.
  int32_t pending(const rt::Ref<mining::item::Recipe>& r) { return queue->getCount(r, !queue->craft); }
  int32_t finished(const rt::Ref<mining::item::Recipe>& r) { return queue->getCount(r, queue->craft); }

  // The first display of type T anywhere in the application's container.
  template <class T>
  rt::Ref<T> find() {
    return findIn<T>(rt::Ref<platform::display::DisplayObjectContainer>(app->container));
  }
  // Searches depth first in child order and tests a child before its contents, so an outer T wins
  // over one nested in it. A child that is no container casts to null, which ends that branch.
  template <class T>
  static rt::Ref<T> findIn(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    if (!c) return nullptr;
    for (int32_t i = 0; i < c->get_numChildren(); ++i) {
      rt::Ref<platform::display::DisplayObject> d = c->getChildAt(i);
      if (auto t = rt::as<T>(d)) return t;
      if (auto inner = findIn<T>(rt::as<platform::display::DisplayObjectContainer>(d))) return inner;
    }
    return nullptr;
  }

  rt::Ref<queue_test::ScriptedFuel> holder;
  rt::Ref<mining::item::SmeltQueue> queue;
};

}  // namespace smelttest
