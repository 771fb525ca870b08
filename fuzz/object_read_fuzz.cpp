// libFuzzer target: any bytes as a list of world-object records of any
// readable save version (the first byte picks the version 11 to 81, the
// second the network transfer switch; the rest are records up to the null
// end). Reading must hand over objects, skip broken records or throw a value
// (an unknown definition before version 56, a stream that ends inside a
// record), and never crash. From version 56 on a record that was read whole
// never stops the list: a record's failure stays inside its own payload.
// Every object read at the current version writes a record that reads back
// to the same bytes.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_object_read_fuzz fuzz/corpus/object -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// A plain world object kind for the records: layer 2, blocks nothing.
class FuzzThing : public mining::world::Object {
 public:
  RT_CLASS(FuzzThing)
  FuzzThing() = default;
  int32_t getLayer() override { return 2; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

class FuzzThingInfo : public mining::world::ObjectInfo {
 public:
  RT_CLASS(FuzzThingInfo)
  explicit FuzzThingInfo(const rt::Ref<orvexfl::IXml>& xml) : ObjectInfo(xml) {}
  explicit FuzzThingInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    auto t = rt::make<FuzzThing>();
    t->info = rt::Ref<ObjectInfo>(this);
    t->xPos = x.toInt();
    t->yTile = y.toInt();
    return t;
  }
};

void define() {
  for (const char* text : {R"(<object id="stone" health="10"/>)", R"(<object id="rock"/>)"})
    mining::world::ObjectInfo::loadInfo(
        rt::make<FuzzThingInfo>(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""))));
}

std::vector<uint8_t> record(const rt::Ref<mining::world::Object>& o) {
  auto out = rt::make<rt::io::BytesOutput>();
  mining::world::Object::save(o, out, true);
  return out->data();
}

}  // namespace

RT_REGISTER(FuzzThing, "fuzz.objects.FuzzThing", mining::world::Object)
void FuzzThing::__reflect(rt::ClassBuilder<FuzzThing>&) {}
RT_REGISTER(FuzzThingInfo, "fuzz.objects.FuzzThingInfo", mining::world::ObjectInfo)
void FuzzThingInfo::__reflect(rt::ClassBuilder<FuzzThingInfo>&) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 20) || size < 2) return -1;
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  define();
  const int32_t version = 11 + data[0] % 71;
  mining::world::Area::__WRITE_IDS = (data[1] & 1) != 0;
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 2, size - 2));
  std::vector<rt::Ref<mining::world::Object>> objects;
  auto keep = rt::nativeFunction(
      [&](rt::Args a) -> rt::Dynamic {
        objects.push_back(a[0].as<mining::world::Object>());
        return rt::Dynamic();
      },
      1);
  try {
    for (int32_t n = 0; n < 100000 && mining::world::Object::load(in, version, keep); ++n) {
    }
  } catch (const rt::Throw&) {
    // A record cut short, or (before 56) one whose kind cannot be read.
  }
  for (const auto& o : objects)
    if (!o || !o->info) std::abort();
  if (version == 81) {
    for (const auto& o : objects) {
      const std::vector<uint8_t> first = record(o);
      auto again = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first));
      rt::Ref<mining::world::Object> back;
      auto take = rt::nativeFunction(
          [&](rt::Args a) -> rt::Dynamic {
            back = a[0].as<mining::world::Object>();
            return rt::Dynamic();
          },
          1);
      if (!mining::world::Object::load(again, version, take) || !back || record(back) != first) std::abort();
    }
  }
  mining::world::Area::__WRITE_IDS = false;
  rt::ClassInfo::resetAllStatics();
  return 0;
}
