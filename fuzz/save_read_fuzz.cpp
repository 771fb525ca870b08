// libFuzzer target: any bytes as a save slot, read the ways the game reads
// slots: the slot header for the slot lists, and the whole save as the save
// import checks it; and the "saves" store that holds the slots: the bytes as
// a store file's content, and a store of slots cut from the bytes, damaged
// once. The player is a small object kind read through the real
// object records (its payload after the base one: its location), and area
// records are the real ones, so the fuzzer drives the save envelope, the
// object and game-state lists and the area records. Reading must end in a header, true/false or a thrown
// value, never a crash, and the check of a whole save must leave the live
// area and object tables as they were. A store file, whatever its content,
// reads without a crash, and what it keeps writes a sound file; a store
// damaged by one cut or one changed bit keeps every slot it does not name
// lost, with its bytes unchanged, and a changed bit loses one slot at most.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_save_read_fuzz fuzz/corpus/save -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
#include "platform/SharedObject.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Serializer.hpp"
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

namespace fuzzsave {

using platform::SharedObject;

// The bytes as a store file's content.
void readAsStore(const uint8_t* data, size_t size) {
  const SharedObject::Reading r = SharedObject::read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.data || (r.damage.empty() && (!r.lost.empty() || r.unnamedLost))) std::abort();
  const std::string again = SharedObject::encode(r.data);
  const SharedObject::Reading back = SharedObject::read(again);
  if (!back.damage.empty() || !back.lost.empty() || back.unnamedLost || SharedObject::encode(back.data) != again)
    std::abort();
}

// A store of three slots cut from the bytes, a deleted slot and a record,
// damaged once as the last four bytes say: a cut (at any point) or one
// changed bit.
void damageAStore(const uint8_t* data, size_t size) {
  if (size < 4) return;
  size -= 4;
  const uint32_t control = static_cast<uint32_t>(data[size]) | static_cast<uint32_t>(data[size + 1]) << 8 |
                           static_cast<uint32_t>(data[size + 2]) << 16 | static_cast<uint32_t>(data[size + 3]) << 24;
  auto slots = rt::make<rt::Anon>();
  const size_t third = size / 3;
  slots->set(rt::Atom("slot0"), rt::Dynamic(rt::io::Bytes::ofData(data, third)));
  slots->set(rt::Atom("slot1"), rt::Dynamic(rt::io::Bytes::ofData(data + third, third)));
  slots->set(rt::Atom("slot2"), rt::Dynamic());
  slots->set(rt::Atom("meta"), rt::Dynamic(rt::anon({{"size", static_cast<int32_t>(size)}})));
  slots->set(rt::Atom("slot3"), rt::Dynamic(rt::io::Bytes::ofData(data + 2 * third, size - 2 * third)));
  std::string file = SharedObject::encode(slots);
  const bool cut = (control & 1) != 0;
  const size_t at = (control >> 1) % file.size();
  if (cut)
    file.resize(at);
  else
    file[at] = static_cast<char>(file[at] ^ (1 << (control >> 29)));
  const SharedObject::Reading r = SharedObject::read(file);
  if (r.damage.empty()) std::abort();
  std::vector<rt::Atom> missing;
  for (const auto& [name, value] : slots->entries()) {
    const bool kept = r.data->has(name);
    const bool lost = std::find(r.lost.begin(), r.lost.end(), name.str()) != r.lost.end();
    if (kept == lost && (kept || !r.unnamedLost)) std::abort();  // kept and lost, or gone without a word
    if (kept && rt::Serializer::serialize(r.data->get(name)) != rt::Serializer::serialize(value)) std::abort();
    if (!kept) missing.push_back(name);
  }
  if (r.data->size() + missing.size() != slots->size()) std::abort();  // an entry that was never there
  if (!cut && missing.size() > 1) std::abort();
  // A cut keeps the entries before it, in order.
  if (cut)
    for (size_t i = 0; i < r.data->size(); ++i)
      if (r.data->entries()[i].first != slots->entries()[i].first) std::abort();
}

}  // namespace fuzzsave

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
  fuzzsave::readAsStore(data, size);
  fuzzsave::damageAStore(data, size);
  rt::ClassInfo::resetAllStatics();
  return 0;
}
