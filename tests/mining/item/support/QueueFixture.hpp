/*
 * Runs a smelting queue against a scripted owner and turns what the queue does into plain strings
 * and numbers a test can compare. ScriptedFuel is handed to the queue as its owner and answers
 * fuel questions from public fields, while EventLog listens to the queue and appends one line per
 * event. QueueFixture registers the items, makes a fresh owner for each test and builds the
 * recipes and queues around it. Pointing the owner's `log` at the event log's `lines` puts burns
 * and queue events into one ordered list.
 */
#pragma once
// Processing-queue tests: a scripted fuel holder (multiplier, stock and
// capacity set by the test; every burn and spawn recorded), recipes made
// from XML text and registered, and the queue's events recorded in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltEvent.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"

namespace queue_test {

class ScriptedFuel : public rt::EventDispatcher, public mining::structure::IFuelable {
 public:
  RT_CLASS(ScriptedFuel)
  double multiplier = 1;
  int32_t fuel = 0;
  int32_t maxFuel = 0;
  std::vector<int32_t> burns;
  std::vector<std::string> spawned;
  // Optional and not owned: the vector must outlive the last burn. EventLog::take swaps contents
  // only, so a pointer to `lines` stays good across takes.
  std::vector<std::string>* log = nullptr;

  int32_t getFuel() override { return fuel; }
  // Nothing is held in reserve, so usable fuel is the whole stock.
  int32_t getUsableFuel() override { return fuel; }
  int32_t getMaxFuel() override { return maxFuel; }
  // The guard covers the default capacity of 0, and the cast keeps the fraction: 1 of 4 gives
  // 0.25, not 0.
  double getFuelPercent() override { return maxFuel > 0 ? static_cast<double>(fuel) / maxFuel : 0; }
  // Not capped at maxFuel: adding 5 to 8 of 10 leaves 13.
  void addFuel(int32_t amount) override { fuel += amount; }
  void useFuel(int32_t amount = 1) override {
    // Noted before the stock is looked at, so a burn the stock cannot cover is still recorded.
    burns.push_back(amount);
    if (log) log->push_back("burn " + std::to_string(amount));
    // All or nothing: with 3 in stock, a burn of 5 leaves 3 and a burn of 2 leaves 1.
    if (fuel >= amount) fuel -= amount;
  }
  bool spawnVehicle(const rt::Ref<mining::item::Recipe>& recipe) override {
    // Recorded even when `places` is false, so a refused attempt can be told from none.
    spawned.push_back(recipe->id.std());
    return places;
  }
  bool places = true;  // false: there is nowhere to place what a recipe builds
  rt::String getFuelName() override { return rt::String(); }
  double getMultiplier() override { return multiplier; }
  void playFuelSFX() override {}
  rt::EventDispatcher* fuelDispatcher() override { return this; }
};

// Every queue event as a line: "update 1", "progress 0.2", "add_items r 2
// false", "remove_items r 1 true", "clear_current r"; the current unit's
// "update_percent" as "percent".
class EventLog {
 public:
  std::vector<std::string> lines;
  // The listeners hold a bare `this`, so the log must stay alive and in place for as long as the
  // queue can send events.
  void watch(const rt::Ref<mining::item::SmeltQueue>& q) {
    using namespace mining::item;
    q->addEventListener(SmeltQueue::UPDATE, rt::fn([this](rt::Ref<rt::Event> e) {
                          lines.push_back("update " + std::to_string(rt::cast<orvexfl::events::IntEvent>(e)->value));
                        }));
    q->addEventListener(SmeltQueue::PROGRESS, rt::fn([this](rt::Ref<rt::Event> e) {
                          // The runtime's own number text gives "0.2", where std::to_string would
                          // give "0.200000".
                          lines.push_back("progress " +
                                          rt::Dynamic(rt::cast<orvexfl::events::FloatEvent>(e)->value).toString().std());
                        }));
    for (rt::Atom type : {SmeltEvent::ADD_ITEMS, SmeltEvent::REMOVE_ITEMS})
      q->addEventListener(type, rt::fn([this](rt::Ref<rt::Event> e) {
                            auto s = rt::cast<SmeltEvent>(e);
                            // Both item events share this handler, so the line takes its first
                            // word from the event's type.
                            lines.push_back(std::string(e->type.view()) + " " + s->recipe->id.std() + " " +
                                            std::to_string(s->count) + (s->done ? " true" : " false"));
                          }));
    q->addEventListener(SmeltQueue::CLEAR_CURRENT, rt::fn([this](rt::Ref<rt::Event> e) {
                          auto r = rt::cast<orvexfl::events::ObjectEvent>(e)->data.as<Recipe>();
                          lines.push_back("clear_current " + r->id.std());
                        }));
  }
  void watch(const rt::Ref<mining::item::SmeltItem>& item) {
    item->addEventListener(mining::item::SmeltItem::UPDATE_PERCENT,
                           rt::fn([this](rt::Ref<rt::Event>) { lines.push_back("percent"); }));
  }
  // Hands over the lines gathered since the last call and leaves the log empty, so each step of a
  // test can be compared alone.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
};

class QueueFixture : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // Registered before a test builds recipes that name these ids; plain() uses "ore" and, by
    // default, "bar".
    for (const char* id : {"ore", "bar", "fish", "meal", "kit"})
      mining::item::ItemInfo::add(
          rt::make<mining::item::ItemInfo>(model_test::view(std::string("<item id='") + id + "'/>")));
    owner = rt::make<ScriptedFuel>();
  }
  void TearDown() override {
    owner = nullptr;
    ModelFixture::TearDown();
  }
  // A registered recipe from its element.
  static rt::Ref<mining::item::Recipe> recipe(const std::string& xml) {
    auto r = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(model_test::view(xml)));
    mining::item::Recipe::addRecipe(r);
    return r;
  }
  // A default recipe (5 fuel units of 25 work) that makes one `creates`.
  static rt::Ref<mining::item::Recipe> plain(const std::string& id, const std::string& creates = "bar") {
    return recipe("<recipe id='" + id + "' creates='" + creates + "'><item id='ore' count='2'/></recipe>");
  }
  rt::Ref<mining::item::SmeltQueue> makeQueue(bool craft = true) {
    // Queues made in one test share the owner, so their burns land in the same list and draw on
    // the same stock.
    return rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(owner), craft);
  }
  // The ids of the recipes a list walks, in its array order.
  static std::string order(const rt::Ref<mining::item::_SmeltQueue::MapIterator>& it) {
    // Uses up the iterator, so pass a fresh one for each look. Two entries read like "r1x2 r2x1",
    // and an empty list gives "".
    std::string out;
    while (it->hasNext()) {
      auto e = it->next();
      out += (out.empty() ? "" : " ") + e->recipe->id.std() + "x" + std::to_string(e->count);
    }
    return out;
  }

  rt::Ref<ScriptedFuel> owner;
};

}  // namespace queue_test
