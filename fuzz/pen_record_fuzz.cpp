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

#include "FuzzSupport.hpp"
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

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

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

std::vector<uint8_t> record(const rt::Ref<Structure>& s) {
  auto out = rt::make<rt::io::BytesOutput>();
  Structure::save(s, out);
  return out->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16) || size < 2) return -1;
  rt::ClassInfo::resetAllStatics();
  define();
  const int32_t version = 11 + data[0] % 71;
  mining::world::Area::__WRITE_IDS = (data[1] & 1) != 0;
  std::vector<rt::Ref<Structure>> made;
  auto onLoaded = rt::fn([&](rt::Ref<Structure> s) { made.push_back(s); });
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 2, size - 2));
  try {
    for (int guard = 0; guard < 4096 && Structure::load(in, version, rt::Dynamic(onLoaded)); ++guard) {
    }
  } catch (const rt::Throw&) {
    // Cut short or unreadable: what was made so far stays.
  }
  for (const rt::Ref<Structure>& s : made) {
    if (!s || !s->info) std::abort();
    const std::vector<uint8_t> first = record(s);
    if (first.empty()) continue;
    rt::Ref<Structure> back;
    auto again = rt::fn([&](rt::Ref<Structure> b) { back = b; });
    if (!Structure::load(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81, rt::Dynamic(again)) ||
        !back)
      std::abort();
    if (record(back) != first) std::abort();
  }
  mining::world::Area::__WRITE_IDS = false;
  rt::ClassInfo::resetAllStatics();
  return 0;
}
