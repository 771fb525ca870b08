// libFuzzer target: any bytes as a list of structure records of any readable
// save version (the first byte picks the version 11 to 81, the second whether
// ids are read; the rest are the records). Reading makes structures or throws
// a value (a record cut short, an old record of an unknown definition), never
// crashes. Every structure read writes a current record that reads back into
// a structure that writes the same bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_structure_record_fuzz fuzz/corpus/structure_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "StructureRecordFuzz.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/CompoundStructure.hpp"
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

// Definitions of every payload form: empty, named, stocked from 34, stocked
// from 40, flipped, a storehouse, the kinds with payloads of their own (a
// door, one whose definition forbids returning, a dialogue point, a dock, a
// market with stock and countdown, a power plant with its fuel and animal, a
// power line), a storehouse with a scripted inventory (none in its record)
// and a compound of them.
void define() {
  for (const char* text : {R"(<structure id="a" width="16" height="16"/>)",
                           R"(<structure id="n" width="16" height="16" includeName="true"/>)",
                           R"(<structure id="i" width="32" height="16" includeInventory="true" includeName="true"/>)",
                           R"(<structure id="j" width="16" height="32" includeInventory="40"/>)",
                           R"(<structure id="f" width="32" height="16" flip="true"/>)",
                           R"(<structure id="s" width="16" height="16" storehouse="true"/>)",
                           R"(<structure id="d" type="door" width="16" height="32" includeName="true"/>)",
                           R"(<structure id="r" type="door" width="16" height="32" allowReturn="false"><return area="x" x="1"/></structure>)",
                           R"(<structure id="t" type="dialogue" width="16" height="16"/>)",
                           R"(<structure id="k" type="dock" width="48" height="16" dockWidth="3" dockHeight="2"/>)",
                           R"(<structure id="m" width="32" height="32" type="market" includeName="true"/>)",
                           R"(<structure id="h" width="16" height="16" type="storehouse" inventory="null"/>)",
                           R"(<structure id="p" width="32" height="48" type="powerplant"><animal id="stone"/></structure>)",
                           R"(<structure id="l" width="16" height="48" type="powerline" powered="true"/>)"}) {
    auto info = rt::make<StructureInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/")));
    StructureInfo::set(info->id, info);
  }
  StructureInfo::set(rt::String("c"), rt::make<mining::structure::CompoundStructure>(rt::Dynamic(rt::Xml::parseElement(
                                          rt::String(R"(<compound id="c"><structure id="t"/><structure id="d" x="1"/></compound>)")))));
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(R"(<item id="stone"/>)")), rt::String("data/core/")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::readStructureRecords(data, size, define, [](const rt::Ref<Structure>&) { return true; });
}
