// libFuzzer target: any bytes as a list of processing-station records (a
// smelter, a reverse smelter, a kitchen and a plain fuel holder) of any
// readable save version (the first byte picks the version 11 to 81, the
// second whether ids are read; the rest are the records). Reading makes
// stations or throws a value (a record cut short), never crashes; every
// station read writes a current record that reads back into a station that
// writes the same bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_processing_record_fuzz fuzz/corpus/processing_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "StructureRecordFuzz.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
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

// The stations, two items and three recipes: "a" (default work), "b"
// (three fuel units of 7) and "z" (no work).
void define() {
  for (const char* text : {R"(<structure id="s" type="smelter" width="32" height="32"/>)",
                           R"(<structure id="u" type="smelter" uncraft="true" includeName="true" width="32" height="32"/>)",
                           R"(<structure id="k" type="kitchen" animation="k" openable="true" width="32" height="32"/>)",
                           R"(<structure id="f" type="fuelable" width="16" height="16"/>)"}) {
    auto info = rt::make<StructureInfo>(view(text));
    StructureInfo::set(info->id, info);
  }
  mining::item::ItemInfo::loadItem(view(R"(<item id="o"/>)"));
  mining::item::ItemInfo::loadItem(view(R"(<item id="p"/>)"));
  for (const char* text : {R"(<recipe id="a" creates="p"><item id="o" count="2"/></recipe>)",
                           R"(<recipe id="b" creates="p" fuel_cost="3" fuel_speed="7"/>)",
                           R"(<recipe id="z" creates="p" fuel_speed="0"/>)"})
    mining::item::Recipe::addRecipe(rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(view(text))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::readStructureRecords(data, size, define, [](const rt::Ref<Structure>&) { return true; });
}
