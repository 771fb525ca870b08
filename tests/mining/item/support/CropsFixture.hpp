#pragma once
// Crops, animals and growth slots in tests: the world reset with the trace
// captured (the area fixture), definitions and items registered from XML
// text the way the data loader registers them, a scripted game clock, and
// the events a slot or product dispatches, recorded in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/Animal.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "platform/SharedObject.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Function.hpp"

namespace cropstest {

// The achievements service while a test runs: it notes what is gained and
// stores nothing.
class RecordingAchievements : public orvexfl::achievement::Achievements {
 public:
  RecordingAchievements() : Achievements(emptyStore()) {}
  static rt::Ref<platform::SharedObject> emptyStore() {
    auto store = rt::make<platform::SharedObject>(rt::String("cropstest"), std::string("/nonexistent-cropstest"),
                                                  std::string("/nonexistent-cropstest/cropstest.sol"));
    if (!store->data) store->data = rt::make<rt::Anon>();
    return store;
  }
  bool gainAchievement(const rt::String& name, bool) override {
    gained.push_back(name.isNull() ? "(null)" : name.std());
    return true;
  }
  std::vector<std::string> gained;
};

class CropsFixture : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    setHour(12);
  }
  void TearDown() override {
    events.clear();
    AreaFixture::TearDown();
  }

  static rt::Ref<mining::item::CropInfo> crop(const std::string& xml) {
    mining::item::CropInfo::loadCrop(model_test::view(xml), false);
    return mining::item::CropInfo::_get(model_test::element(xml)->get(rt::String("id")));
  }
  static rt::Ref<mining::item::CropInfo> animal(const std::string& xml) {
    mining::item::CropInfo::loadCrop(model_test::view(xml), true);
    return mining::item::CropInfo::_get(model_test::element(xml)->get(rt::String("id")));
  }
  static rt::Ref<mining::item::ItemInfo> item(const std::string& xml) {
    mining::item::ItemInfo::loadItem(model_test::view(xml));
    return mining::item::ItemInfo::_get(model_test::element(xml)->get(rt::String("id")));
  }
  // The game hour products see.
  void setHour(double h) {
    hour = h;
    mining::item::CropSlot::clock = rt::fn([this]() { return hour; });
  }

  // Records "<type>" (plain), "<type>:<n>" (integer) or "<type>:<text>"
  // ("object" for other payloads, "null") of every event of the given types the dispatcher sends.
  void listen(const rt::Ref<rt::EventDispatcher>& d, std::initializer_list<const char*> types) {
    for (const char* t : types)
      d->addEventListener(rt::Atom(t), rt::fn([this](rt::Ref<rt::Event> e) {
                            std::string line = e->type.std();
                            if (auto i = rt::as<orvexfl::events::IntEvent>(e)) line += ":" + std::to_string(i->value);
                            if (auto o = rt::as<orvexfl::events::ObjectEvent>(e))
                              line += std::string(":") + (o->data.isNull()     ? std::string("null")
                                                          : o->data.isString() ? o->data.toString().std()
                                                                               : std::string("object"));
                            events.push_back(line);
                          }));
  }

  static size_t count(const std::string& line) { return loggedCount(line); }

  double hour = 12;
  std::vector<std::string> events;
};

}  // namespace cropstest
