#pragma once
// Placed fuel-burning objects in a running game: item definitions made
// from XML text (registered, with their placed-object definitions), objects
// of them in the area "field", its tick, the "update_fuel" changes an object
// announces, the sounds it asks for, the windows it opens and every logged
// line.

#include <gtest/gtest.h>

#include "mining/Main.hpp"

#include <string>
#include <vector>

#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"

namespace fueltest {

inline std::vector<std::string>& lines() {
  static std::vector<std::string> l;
  return l;
}
inline void keepLine(const rt::Dynamic& v, const rt::PosInfos&) { lines().push_back(v.toString().std()); }

class FuelObjectFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    mining::Main::installSkins();  // the windows' buttons take their looks from the skins
    lines().clear();
    previous_ = rt::Trace::setFunction(&keepLine);
    for (const char* text : {"<item id='coal'/>", "<item id='ore'/>", "<item id='bar'/>"}) item(text);
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    mining::renderer::SoundSink::recorded = nullptr;
    LocalPlayerFixture::TearDown();
  }

  static rt::Ref<mining::item::ItemInfo> item(const std::string& xml) {
    auto i = rt::make<mining::item::ItemInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
    mining::item::ItemInfo::add(i);
    return i;
  }
  // The placed-object definition of a new item definition, with the custom name given.
  static rt::Ref<mining::world::ItemObjectInfo> def(const std::string& xml, const rt::String& name = rt::String()) {
    return rt::make<mining::world::ItemObjectInfo>(item(xml), rt::String(), name);
  }
  template <class T = mining::world::FuelableObject>
  static rt::Ref<T> make(const std::string& xml, int32_t x = 32, int32_t y = 48) {
    return rt::create<T>(def(xml), x, y);
  }
  template <class T>
  rt::Ref<T> placed(const std::string& xml, int32_t fuel) {
    rt::Ref<T> o = make<T>(xml);
    o->health = fuel;
    field->addObject(o);
    return o;
  }
  void tick(double units) { field->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), units)); }

  // The changes of every "update_fuel" the object dispatches from now on.
  std::vector<int32_t>& watchFuel(const rt::Ref<rt::EventDispatcher>& o) {
    o->addEventListener(rt::Atom("update_fuel"), rt::nativeFunction([this](rt::Args a) {
                          changes.push_back(a[0].as<orvexfl::events::IntEvent>()->value);
                          return rt::Dynamic();
                        }));
    return changes;
  }
  // Sounds asked for from now on, by id (the ids registered as files).
  void recordSounds(std::initializer_list<const char*> ids) {
    sounds = rt::make<rt::DynArray>();
    mining::renderer::SoundSink::recorded = sounds;
    orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
    for (const char* id : ids)
      orvexfl::adv::sound::Sound::sound->set(rt::String(id), rt::String(std::string(id) + ".ogg"));
  }
  std::vector<std::string> soundIds() const {
    std::vector<std::string> out;
    for (int32_t i = 0; sounds && i < sounds->length(); ++i)
      out.push_back(sounds->getDyn(i).as<mining::renderer::RecordedSound>()->id.std());
    return out;
  }
  static bool logged(const std::string& text) {
    for (const std::string& l : lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<int32_t> changes;
  rt::Ref<rt::DynArray> sounds;

 private:
  rt::TraceFn previous_ = nullptr;
};

}  // namespace fueltest
