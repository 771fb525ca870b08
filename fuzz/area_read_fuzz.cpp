// libFuzzer target: any bytes as an area record of any readable save version
// (the first byte picks the version 11 to 81, the second the id switch and
// the local-action flag, the rest is the record). Reading must give an area,
// or null for a record it contains (version 64 and later), or a thrown value
// (older versions, or a stream shorter than the length it announces), and
// never a crash. On every path the local-action flag is back at its value and
// a failed read leaves the area number pool as it was. An area read at the
// current version writes a record that reads back to the same record.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_area_read_fuzz fuzz/corpus/area -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

rt::Ref<orvexfl::IXml> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void define() {
  mining::world::Generate::set(view(R"(<area id="cove"/>)"));
  mining::world::Generate::set(view(R"(<area id="start"/>)"));
  auto chest = rt::make<mining::structure::StructureInfo>(view(R"(<structure id="chest"/>)"));
  mining::structure::StructureInfo::set(chest->id, chest);
}

std::vector<uint8_t> record(const rt::Ref<mining::world::Area>& area) {
  auto o = rt::make<rt::io::BytesOutput>();
  area->write(o);
  return o->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 20) || size < 2) return -1;
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  define();
  const int32_t version = 11 + data[0] % 71;
  mining::world::Area::__WRITE_IDS = (data[1] & 1) != 0;
  const bool flag = (data[1] & 2) != 0;
  orvexfl::TouchAdapter::__is_action_key = flag;
  const auto pool = mining::world::Area::__areas;
  const int32_t numbered = pool ? pool->size() : 0;
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 2, size - 2));
  rt::Ref<mining::world::Area> area;
  bool threw = false;
  try {
    area = mining::world::Area::readArea(version < 31 ? rt::String() : rt::String("cove"), in, version, nullptr);
  } catch (const rt::Throw&) {
    threw = true;
  }
  if (orvexfl::TouchAdapter::__is_action_key != flag) std::abort();
  if (threw && version >= 64) {
    // From 64 on only a stream too short for the announced length may throw.
    const size_t left = size - 2;
    const size_t n = left >= 3 ? size_t{data[2]} | size_t{data[3]} << 8 | size_t{data[4]} << 16 : 0;
    if (left >= 3 && left >= 3 + n) std::abort();
  }
  if (!area) {
    const auto now = mining::world::Area::__areas;
    if ((now ? now->size() : 0) != numbered) std::abort();  // a failed read kept a number
  } else if (version == mining::world::Area::RECORD_VERSION) {
    std::vector<uint8_t> first;
    try {
      first = record(area);
    } catch (const rt::Throw&) {
      rt::ClassInfo::resetAllStatics();
      return 0;  // a value the record cannot hold (an over-long name read back is impossible)
    }
    auto again = mining::world::Area::readArea(rt::String("cove"),
                                               rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)),
                                               version, nullptr);
    if (!again || record(again) != first) std::abort();
  }
  rt::ClassInfo::resetAllStatics();
  return 0;
}
