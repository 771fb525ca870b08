// libFuzzer target: any bytes as a save slot, read the ways the game reads
// slots: the slot header for the slot lists, and the whole save as the save
// import checks it. The player is a small object kind read through the real
// object records (its payload after the base one: its location), and area
// records are the real ones, so the fuzzer drives the save envelope, the
// object and game-state lists and the area records. Reading must end in a header, true/false or a thrown
// value, never a crash, and the check of a whole save must leave the live
// area and object tables as they were.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_save_read_fuzz fuzz/corpus/save -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.hpp"
#include "mining/Main.hpp"
#include "mining/State.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace fuzzsave {

class Walker : public mining::world::Object {
 public:
  RT_CLASS(Walker)
  Walker() = default;
  explicit Walker(rt::EmptyTag) : Object(rt::EmptyTag{}) {}
  rt::String location;
  rt::Dynamic state;
  rt::Ref<mining::world::Areas> areas;
  rt::Dynamic vehicle;
  rt::String __ban_data;
  int32_t __location_id = -1;
  rt::Ref<rt::StringMap<bool>> seen_items = rt::make<rt::StringMap<bool>>();
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override {
    Object::read(in, version);
    location = in->readStr();
  }
};

// The walkers' definition, registered as "walker".
class WalkerInfo : public mining::world::ObjectInfo {
 public:
  RT_CLASS(WalkerInfo)
  WalkerInfo()
      : ObjectInfo(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<object id=\"walker\"/>")),
                                              rt::String(""))) {}
  explicit WalkerInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    auto w = rt::make<Walker>();
    w->info = rt::Ref<ObjectInfo>(this);
    w->xPos = x.toInt();
    w->yTile = y.toInt();
    return w;
  }
};

}  // namespace fuzzsave

RT_REGISTER(fuzzsave::Walker, "fuzz.save.Walker", mining::world::Object)
void fuzzsave::Walker::__reflect(rt::ClassBuilder<fuzzsave::Walker>& b) {
  using W = fuzzsave::Walker;
  b.ctor<>()
      .field("location", &W::location)
      .field("state", &W::state)
      .field("areas", &W::areas)
      .field("vehicle", &W::vehicle)
      .field("__ban_data", &W::__ban_data)
      .field("__location_id", &W::__location_id)
      .field("seen_items", &W::seen_items);
}
RT_REGISTER(fuzzsave::WalkerInfo, "fuzz.save.WalkerInfo", mining::world::ObjectInfo)
void fuzzsave::WalkerInfo::__reflect(rt::ClassBuilder<fuzzsave::WalkerInfo>&) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16)) return -1;
  rt::ClassInfo::resetAllStatics();
  mining::world::ObjectInfo::loadInfo(rt::make<fuzzsave::WalkerInfo>());
  rt::Ref<rt::io::Bytes> bytes = rt::io::Bytes::ofData(data, size);
  orvexfl::adv::AdvApp::saves = rt::make<rt::DynStringMap>();
  orvexfl::adv::AdvApp::saves->set(rt::String("slot0"), rt::Dynamic(bytes));
  const rt::Dynamic header = mining::Main::getSlotHeader(rt::String("slot0"));
  if (!header.isObject() && !header.isBool()) std::abort();
  // The game's one live area, defined and numbered as a running game has it.
  mining::world::Generate::set(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<area id=\"before\"/>")),
                                                          rt::String("")));
  auto live = rt::make<mining::world::Area>(rt::String("before"));
  live->__assignId();
  const int32_t nextId = mining::world::Area::__current_id;
  const auto table = mining::world::Area::__areas;
  try {
    auto in = mining::Main::openSave(bytes);
    const int32_t version = mining::Main::readSaveVersion(in);
    mining::Main::checkSave(bytes, version);
  } catch (const rt::Throw&) {
  }
  // The check reads against scratch tables and puts the live ones back.
  if (mining::world::Area::__areas != table || mining::world::Area::__current_id != nextId ||
      table->size() != 1 || table->get(live->__id) != live)
    std::abort();
  rt::ClassInfo::resetAllStatics();
  return 0;
}
