// libFuzzer target: any bytes as a list of bush and tree object records. The
// first byte picks the save version (11 to 81), the rest are records of the
// definitions "berry" (a bush) and "oak" (a tree) or of ids nobody defines.
// Reading makes plants or throws a value (a record cut short), never
// crashes; every plant read has a growth of 0 or more that is a number and
// no more health than its maximum, and writes a current record that reads
// back into a plant writing the same bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_plant_record_fuzz fuzz/corpus/plant_record -max_total_time=60

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/BushInfo.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/TreeInfo.hpp"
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

rt::Ref<orvexfl::IXml> view(const char* xml) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String(""));
}

std::vector<uint8_t> record(const rt::Ref<mining::world::Object>& o) {
  auto out = rt::make<rt::io::BytesOutput>();
  mining::world::Object::save(o, out, true);
  return out->data();
}

std::vector<rt::Ref<mining::world::Bush>> readAll(const rt::Ref<rt::io::Input>& in, int32_t version) {
  std::vector<rt::Ref<mining::world::Bush>> made;
  auto keep = rt::fn([&made](rt::Dynamic o) {
    auto b = o.as<mining::world::Bush>();
    if (!b) std::abort();  // only plants are defined
    made.push_back(b);
    return rt::Dynamic();
  });
  try {
    while (mining::world::Object::load(in, version, keep)) {
    }
  } catch (const rt::Throw&) {
    // cut short: what was read stays
  }
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 12) || size < 1) return -1;
  rt::ClassInfo::resetAllStatics();
  mining::world::ObjectInfo::loadInfo(rt::make<mining::world::BushInfo>(
      view(R"(<bush id="berry" health="5" loot="berries" grown="10" speed="0.5"/>)")));
  mining::world::ObjectInfo::loadInfo(rt::make<mining::world::TreeInfo>(
      view(R"(<tree id="oak" health="40" height="48" grown="10" collect="5" speed="1"/>)")));
  const int32_t version = 11 + data[0] % 71;
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 1, size - 1));
  for (const rt::Ref<mining::world::Bush>& b : readAll(in, version)) {
    if (!std::isfinite(b->growth) || b->growth < 0 || b->health > b->getMaxHealth()) std::abort();
    const std::vector<uint8_t> first = record(b);
    std::vector<rt::Ref<mining::world::Bush>> back =
        readAll(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81);
    if (back.size() != 1 || record(back[0]) != first) std::abort();
  }
  rt::ClassInfo::resetAllStatics();
  return 0;
}
