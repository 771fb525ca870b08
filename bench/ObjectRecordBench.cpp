// Reading world-object records: a list of 50,000 records of one definition
// (the base payload, health), and the same list whose definition id is not
// defined (each record consumed and reported). The objects made are kept
// until the list is read, as an area keeps them. Goals: the good list in at
// most 25 ms; the unknown one at most 2x the good one (the counter "ratio"
// on the unknown run, against the good run of the same process).
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>
#include <vector>

#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

class Crate : public mining::world::Object {
 public:
  RT_CLASS(Crate)
  Crate() = default;
  int32_t getLayer() override { return 2; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

class CrateInfo : public mining::world::ObjectInfo {
 public:
  RT_CLASS(CrateInfo)
  explicit CrateInfo(const rt::Ref<orvexfl::IXml>& xml) : ObjectInfo(xml) {}
  explicit CrateInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    auto c = rt::make<Crate>();
    c->info = rt::Ref<ObjectInfo>(this);
    c->xPos = x.toInt();
    c->yTile = y.toInt();
    return c;
  }
};

rt::Ref<rt::io::Bytes> records(const char* id) {
  auto out = rt::make<rt::io::BytesOutput>();
  const rt::String name(id);
  for (int32_t i = 0; i < 50000; ++i) {
    out->writeStr(name);
    out->writeInt32(i * 16 - 400000);
    out->writeInt32(-(i % 300) * 16);
    out->writeUInt16(2);
    out->writeUInt16(i & 0xFFFF);
  }
  mining::world::Object::writeNull(out);
  return out->getBytes();
}

// The objects read are kept, as an area keeps what it loads, and released
// after the clock stops: letting go of them is not part of loading.
double readAll(const rt::Ref<rt::io::Bytes>& bytes, int64_t& made) {
  auto in = rt::make<rt::io::BytesInput>(bytes);
  std::vector<rt::Dynamic> kept;
  kept.reserve(50000);
  auto keep = rt::nativeFunction(
      [&made, &kept](rt::Args a) -> rt::Dynamic {
        ++made;
        if (!a.empty()) kept.push_back(a[0]);
        return rt::Dynamic();
      },
      1);
  const double t0 = bench::threadSeconds();
  while (mining::world::Object::load(in, 81, keep)) {
  }
  const double t = bench::threadSeconds() - t0;
  kept.clear();
  return t;
}

void BM_ObjectRecordRead(benchmark::State& state) {
  const bool unknown = state.range(0) != 0;
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  mining::world::ObjectInfo::loadInfo(rt::make<CrateInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(R"(<object id="crate"/>)")), rt::String(""))));
  const rt::Ref<rt::io::Bytes> good = records("crate"), bad = records("ghost");
  double goodTime = 0, measured = 0;
  int64_t made = 0, runs = 0;
  for (auto _ : state) {
    const double g = readAll(good, made);
    goodTime += g;
    measured += unknown ? readAll(bad, made) : g;
    ++runs;
  }
  state.counters["ms_per_list"] = measured * 1e3 / static_cast<double>(runs);
  // Every good record made its object (a record of the unknown id makes none).
  bench::require(state, made == runs * 50000, "the records were not read");
  if (unknown) state.counters["ratio"] = measured / goodTime;
  rt::Trace::setFunction(previous);
}

}  // namespace

RT_REGISTER(Crate, "bench.objects.Crate", mining::world::Object)
void Crate::__reflect(rt::ClassBuilder<Crate>&) {}
RT_REGISTER(CrateInfo, "bench.objects.CrateInfo", mining::world::ObjectInfo)
void CrateInfo::__reflect(rt::ClassBuilder<CrateInfo>&) {}

BENCHMARK(BM_ObjectRecordRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
