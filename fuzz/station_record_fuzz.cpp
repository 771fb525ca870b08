// libFuzzer target: any bytes as a list of records of the stations that
// hold items in slots and of recipe stones, at any readable save version
// (the first byte picks the version 11 to 81, the second whether ids are
// read; the rest are the records). Reading makes structures or throws a
// value (a record cut short), never crashes; a station keeps at most its own
// slot count of items. Every structure read writes a current record that
// reads back into a structure that writes the same bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_station_record_fuzz fuzz/corpus/station_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "StructureRecordFuzz.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Enchant.hpp"
#include "mining/structure/Modify.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::structure::Structure;
using mining::structure::StructureInfo;

// An enchanting station of three slots, one without slots, a modifying
// station and a recipe stone; one registered item.
void define() {
  for (const char* text : {R"(<structure id="e" type="enchant" width="32" height="32" slots="2"><item id="stone"/></structure>)",
                           R"(<structure id="z" type="enchant" width="32" height="32" slots="-1" includeName="true"/>)",
                           R"(<structure id="m" type="modify" width="32" height="32"/>)",
                           R"(<structure id="r" type="enchantRecipe" width="32" height="32"/>)"}) {
    auto info = rt::make<StructureInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/")));
    StructureInfo::set(info->id, info);
  }
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<item id="stone" durability="10"/>)")), rt::String("data/core/")));
}

// The slots a station holds, or -1 for other structures.
int32_t slotCount(const rt::Ref<Structure>& s) {
  if (auto e = rt::as<mining::structure::Enchant>(s)) return e->slots->length();
  if (auto m = rt::as<mining::structure::Modify>(s)) return m->slots->length();
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A station keeps at most its own slot count of items.
  return fuzz::readStructureRecords(data, size, define, [](const rt::Ref<Structure>& s) {
    const int32_t slots = slotCount(s);
    return slots <= 3 && (s->info->id != rt::String("m") || slots == 2);
  });
}
