// libFuzzer target: any bytes as the payload of a trap's record. The first
// byte picks the trap (a snare, a spirit jar or a spike plate: capture
// positive, negative, none) and the record version (11 to 81). Reading must
// give a trap or throw a value, never crash; a trap read writes a record that
// reads back (at the current version) and writes the same bytes.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_trap_record_fuzz fuzz/corpus/trap_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/TrapObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

rt::Ref<orvexfl::IXml> view(const char* xml) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String(""));
}

rt::Ref<mining::world::TrapObject> makeTrap(const char* id) {
  auto def = rt::make<mining::world::ItemObjectInfo>(mining::item::ItemInfo::get(rt::String(id)));
  return rt::create<mining::world::TrapObject>(rt::Ref<mining::world::ObjectInfo>(def), 32.0, 48.0);
}

std::vector<uint8_t> record(const rt::Ref<mining::world::TrapObject>& t) {
  auto out = rt::make<rt::io::BytesOutput>();
  t->write(out);
  return out->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 12) || size < 1) return -1;
  rt::ClassInfo::resetAllStatics();
  for (const char* xml : {R"(<item id="snare" object="trap" capture="1"/>)",
                          R"(<item id="jar" object="trap" capture="2" captureType="spirit"/>)",
                          R"(<item id="spikes" object="trap" damage="3"/>)", R"(<item id="cage"/>)"})
    mining::item::ItemInfo::loadItem(view(xml));
  mining::world::ObjectInfo::loadInfo(rt::make<mining::enemy::EnemyInfo>(view(R"(<enemy id="vole" health="9"/>)")));
  mining::world::ObjectInfo::loadInfo(rt::make<mining::world::ObjectInfo>(rt::String("rock"), 1, nullptr));
  static const char* const kinds[] = {"snare", "jar", "spikes"};
  const char* kind = kinds[data[0] % 3];
  const int32_t version = 11 + (data[0] / 3) % 71;
  rt::Ref<mining::world::TrapObject> t = makeTrap(kind);
  try {
    t->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 1, size - 1)), version);
  } catch (const rt::Throw&) {
    rt::ClassInfo::resetAllStatics();
    return 0;  // cut short
  }
  const std::vector<uint8_t> first = record(t);
  rt::Ref<mining::world::TrapObject> back = makeTrap(kind);
  back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81);
  if (record(back) != first) std::abort();
  rt::ClassInfo::resetAllStatics();
  return 0;
}
