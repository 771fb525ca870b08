// libFuzzer target: any bytes as a player record of any readable save
// version (the first byte picks the version 11 to 81, the second the network
// transfer switch; the rest is the record). Reading must fill the player or
// throw a value (a record cut short, an unframed vehicle that cannot be
// read), never crash, and leaves the player with its equipment and seen
// items either way. A record read whole writes a current record that reads
// back and writes the same bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_player_record_fuzz fuzz/corpus/player_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

rt::Ref<orvexfl::XmlPath> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

rt::Ref<mining::PlayerInfo> define() {
  for (const char* text : {R"(<item id="stone" weight="1"/>)", R"(<item id="sword" slot="weapon" attack="2" durability="50"/>)",
                           R"(<item id="purse" storage="coins" durability="100"/>)",
                           R"(<item id="pack" slot="back" capacity="5"><action id="equip"/></item>)"})
    mining::item::ItemInfo::loadItem(view(text));
  mining::world::ObjectInfo::loadInfo(rt::make<mining::world::vehicle::VehicleInfo>(view(R"(<vehicle id="cart" health="9"/>)")));
  mining::DifficultyMode::load(rt::Xml::parseElement(rt::String(R"(<difficulty id="hard"/>)")));
  return rt::make<mining::PlayerInfo>(view(R"(<player id="hero" health="50" stamina="50" oxygen="50"/>)"));
}

rt::Ref<mining::Player> makePlayer(const rt::Ref<mining::PlayerInfo>& type) {
  auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(16), rt::Dynamic(32));
  auto ids = rt::make<rt::Array<rt::String>>();
  for (const char* id : {"weapon", "back"}) ids->push(rt::String(id));
  p->equipment = rt::make<mining::item::EquipmentSlots>(ids);
  return p;
}

std::vector<uint8_t> record(const rt::Ref<mining::Player>& p) {
  auto out = rt::make<rt::io::BytesOutput>();
  p->write(out);
  return out->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16) || size < 2) return -1;
  rt::ClassInfo::resetAllStatics();
  rt::Ref<mining::PlayerInfo> type = define();
  const int32_t version = 11 + data[0] % 71;
  mining::world::Area::__WRITE_IDS = (data[1] & 1) != 0;
  rt::Ref<mining::Player> p = makePlayer(type);
  bool whole = true;
  try {
    p->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 2, size - 2)), version);
  } catch (const rt::Throw&) {
    whole = false;
  }
  if (!p->equipment || !p->seen_items) std::abort();
  if (whole) {
    const std::vector<uint8_t> first = record(p);
    rt::Ref<mining::Player> back = makePlayer(type);
    back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81);
    if (record(back) != first) std::abort();
  }
  mining::world::Area::__WRITE_IDS = false;
  rt::ClassInfo::resetAllStatics();
  return 0;
}
