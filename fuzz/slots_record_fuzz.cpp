// libFuzzer target: any bytes as an equipment-slots record of any readable
// save version (the first byte picks the version 11 to 81 and, with its top
// bit, a record written without state bytes; the rest is the record).
// Reading must fill the slots it names or throw a value (a record cut
// short), never crash; unknown slot ids and item ids are read past. What
// was read writes a current record that reads back and writes the same
// bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_slots_record_fuzz fuzz/corpus/slots_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

void define() {
  for (const char* text : {R"(<item id="sword" slot="weapon" durability="50"/>)",
                           R"(<item id="pack" slot="back"><use slot="cape"/></item>)", R"(<item id="hat" slot="head"/>)"})
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/")));
}

rt::Ref<mining::item::EquipmentSlots> makeSlots() {
  auto ids = rt::make<rt::Array<rt::String>>();
  for (const char* id : {"weapon", "back", "cape", "head"}) ids->push(rt::String(id));
  return rt::make<mining::item::EquipmentSlots>(ids);
}

std::vector<uint8_t> record(const rt::Ref<mining::item::EquipmentSlots>& slots, bool withState) {
  auto out = rt::make<rt::io::BytesOutput>();
  slots->write(out, withState);
  return out->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16) || size < 1) return -1;
  rt::ClassInfo::resetAllStatics();
  define();
  const int32_t version = 11 + (data[0] & 0x7F) % 71;
  const bool withState = (data[0] & 0x80) == 0;
  auto slots = makeSlots();
  try {
    slots->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 1, size - 1)), version, withState);
  } catch (const rt::Throw&) {
    // Cut short: the slots read so far stay.
  }
  const std::vector<uint8_t> first = record(slots, withState);
  auto back = makeSlots();
  back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81, withState);
  if (record(back, withState) != first) std::abort();
  rt::ClassInfo::resetAllStatics();
  return 0;
}
