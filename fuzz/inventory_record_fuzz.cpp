// libFuzzer target: any bytes as an inventory record of any readable save
// version (the first byte picks the version 11 to 81; the rest is the
// record). Reading must fill the inventory or throw a value (a record cut
// short), never crash; unknown ids are skipped. Whatever was read writes a
// current record that reads back and writes the same bytes again; every
// stack sits under its definition's id.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_inventory_record_fuzz fuzz/corpus/inventory_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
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

// Items of every record form: plain, durable (one of the old per-value ids
// too), an alias with a custom name, weighted.
void define() {
  for (const char* text : {R"(<item id="stone" weight="0.5"/>)", R"(<item id="iron_pickaxe" durability="100"/>)",
                           R"(<item id="rope" durability="7" weight="2"/>)", R"(<item id="gem" alias="stone" name="G&amp;Shiny"/>)"})
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/")));
}

std::vector<uint8_t> record(const rt::Ref<mining::item::Inventory>& inv) {
  auto out = rt::make<rt::io::BytesOutput>();
  inv->write(out);
  return out->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16) || size < 1) return -1;
  rt::ClassInfo::resetAllStatics();
  define();
  const int32_t version = 11 + data[0] % 71;
  auto inv = rt::make<mining::item::Inventory>();
  try {
    inv->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 1, size - 1)), version);
  } catch (const rt::Throw&) {
    // Cut short: what was read so far stays.
  }
  for (const rt::String& id : inv->items->keys()) {
    rt::Ref<mining::item::ItemData> stack = inv->items->get(id);
    if (!stack || !stack->item || stack->item->id != id) std::abort();
  }
  const std::vector<uint8_t> first = record(inv);
  auto back = rt::make<mining::item::Inventory>();
  back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81);
  if (record(back) != first) std::abort();
  rt::ClassInfo::resetAllStatics();
  return 0;
}
