// libFuzzer target: any bytes as a growth slot record, of a crop slot or of
// an animal, at any readable save version (the first byte picks the version
// 11 to 81 and, with its top bit, an animal slot; the rest is the record).
// Reading must set the slot's kind and values or throw a value (a record cut
// short), never crash, and keep the slot's values within what a record can
// carry: fertilizer or maturity within 0..the maximum, every growth within
// 0..the product's full growth. What was read writes a current record that
// reads back and writes the same bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_growth_slot_record_fuzz fuzz/corpus/growth_slot_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

rt::Ref<orvexfl::IXml> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

// Kinds of the old product orders (wheat, chicken, wyrm, cocoon) and a
// looping pair that matures at once.
void define() {
  for (const char* text : {R"(<item id="chicken" durability="300"/>)", R"(<item id="wyrm" durability="40"/>)",
                           R"(<item id="cocoon" durability="20"/>)", R"(<item id="gem"><modifiers efficiency="0.5"/></item>)"})
    mining::item::ItemInfo::loadItem(view(text));
  mining::item::CropInfo::loadCrop(view(R"(<crop id="wheat"><farmable item="wheat" time="327"/></crop>)"), false);
  mining::item::CropInfo::loadCrop(
      view(R"(<animal id="chicken"><farmable item="meat" time="3"/><farmable item="eggs" time="2"/></animal>)"), true);
  mining::item::CropInfo::loadCrop(view(R"(<animal id="wyrm"><farmable item="dragonblood" time="40"/><grow to="cocoon" value="0"/></animal>)"), true);
  mining::item::CropInfo::loadCrop(view(R"(<animal id="cocoon"><grow to="wyrm" value="0"/></animal>)"), true);
}

rt::Ref<mining::item::CropSlot> makeSlot(bool animal) {
  if (animal) return rt::make<mining::item::Animal>(nullptr, rt::Dynamic());
  return rt::make<mining::item::CropSlot>(nullptr);
}

std::vector<uint8_t> record(const rt::Ref<mining::item::CropSlot>& slot) {
  auto out = rt::make<rt::io::BytesOutput>();
  slot->write(out);
  return out->data();
}

void checkBounds(const rt::Ref<mining::item::CropSlot>& slot) {
  if (slot->percent < 0 || slot->percent > slot->getMaxPercent()) std::abort();
  for (int32_t i = 0; i < slot->items->length(); ++i) {
    const rt::Ref<mining::item::FarmItem>& p = slot->items->get(i);
    if (p->growth < 0 || p->growth > p->getFullGrowth() || p->getFullGrowth() > 0xFFFF) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16) || size < 1) return -1;
  rt::ClassInfo::resetAllStatics();
  define();
  const int32_t version = 11 + (data[0] & 0x7F) % 71;
  const bool animal = (data[0] & 0x80) != 0;
  auto slot = makeSlot(animal);
  try {
    slot->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 1, size - 1)), version);
  } catch (const rt::Throw&) {
    // Cut short: what was read so far stays.
  }
  checkBounds(slot);
  const std::vector<uint8_t> first = record(slot);
  auto back = makeSlot(animal);
  back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81);
  checkBounds(back);
  if (record(back) != first) std::abort();
  rt::ClassInfo::resetAllStatics();
  return 0;
}
