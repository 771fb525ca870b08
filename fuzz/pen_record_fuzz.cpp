// libFuzzer target: any bytes as a list of pen and lair records of any
// readable save version (the first byte picks the version 11 to 81, the
// second whether ids are read; the rest are the records). The definitions
// give a pen of three animal slots, a "wyrm_pen" of two (the legacy
// layouts), a pen without slots and a lair. Reading makes structures or
// throws a value (a record cut short), never crashes; every structure read
// writes a current record that reads back into one that writes the same
// bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_pen_record_fuzz -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "StructureRecordFuzz.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/ItemInfo.hpp"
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

rt::Ref<orvexfl::XmlPath> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

void define() {
  for (const char* text : {R"(<structure id="p" type="pen" width="48" height="32" animals="3"/>)",
                           R"(<structure id="wyrm_pen" type="pen" width="48" height="32" animals="2"/>)",
                           R"(<structure id="e" type="pen" width="16" height="16"/>)",
                           R"(<structure id="l" type="lair" width="32" height="32">)"
                           R"(<animal id="chick"/></structure>)"}) {
    auto info = rt::make<StructureInfo>(view(text));
    StructureInfo::set(info->id, info);
  }
  for (const char* text : {R"(<item id="chick" durability="100"/>)", R"(<item id="hen" durability="1"/>)",
                           R"(<item id="egg"/>)", R"(<item id="wyrm" durability="10"/>)",
                           R"(<item id="pig" durability="10"/>)"})
    mining::item::ItemInfo::loadItem(view(text));
  for (const char* text : {R"(<animal id="chick"><grow to="hen" time="1"/><farmable item="egg" time="2"/></animal>)",
                           R"(<animal id="hen"><farmable item="egg" time="1"/></animal>)",
                           R"(<animal id="wyrm"><farmable item="egg" time="3"/></animal>)",
                           R"(<animal id="pig"><farmable item="egg" time="3" night="false"/></animal>)"})
    mining::item::CropInfo::loadCrop(view(text), true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::readStructureRecords(data, size, define, [](const rt::Ref<Structure>&) { return true; });
}
