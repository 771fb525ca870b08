// libFuzzer target: any bytes as a list of item records of any readable save
// version (the first byte picks the version 11 to 81; the rest are records
// read until the bytes run out). Reading must give an item or null, or throw
// a value (a record cut short), never crash; an unknown id is consumed whole.
// Every item read writes a current record that reads back to an item of the
// same definition, value and custom name, and writes the same bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_item_record_fuzz fuzz/corpus/item_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/item/Item.hpp"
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
  for (const char* text : {R"(<item id="stone"/>)", R"(<item id="pick" durability="65535"/>)"})
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/")));
}

std::vector<uint8_t> record(const rt::Ref<mining::item::Item>& item) {
  auto out = rt::make<rt::io::BytesOutput>();
  mining::item::Item::write(out, item);
  return out->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16) || size < 1) return -1;
  rt::ClassInfo::resetAllStatics();
  define();
  const int32_t version = 11 + data[0] % 71;
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 1, size - 1));
  try {
    for (int n = 0; n < 10000 && in->bytesAvailable() > 0; ++n) {
      rt::Ref<mining::item::Item> item = mining::item::Item::read(in, version);
      if (!item) continue;
      if (!item->info) std::abort();
      const std::vector<uint8_t> first = record(item);
      rt::Ref<mining::item::Item> back = mining::item::Item::read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81);
      if (!back || back->info != item->info || back->value != item->value || back->getNameStr() != item->getNameStr())
        std::abort();
      if (record(back) != first) std::abort();
    }
  } catch (const rt::Throw&) {
    // A record cut short.
  }
  rt::ClassInfo::resetAllStatics();
  return 0;
}
