// Shot records as the fired-shot event carries them: 100,000 records of one
// spawner, alternating full and short forms (two shot kinds, each fired
// twice in a row, so every second record repeats the cache), written into
// one stream and read back by a receiving spawner. Goal: at most 60 ms for
// the 100,000 records each way (the counters "write_ms" and "read_ms").
#include <benchmark/benchmark.h>

#include <string>

#include "Require.hpp"
#include "ThreadClock.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

constexpr int kRecords = 100000;

rt::Ref<mining::world::Projectile> shot(const rt::Ref<mining::world::Object>& spawner, const char* xml, int damage) {
  return rt::make<mining::world::Projectile>(spawner, rt::Xml::parseElement(rt::String(xml)), damage, 0, 0, 128,
                                             nullptr, 1, 0, 1, nullptr, rt::Dynamic(), rt::Dynamic(),
                                             rt::Dynamic(), nullptr);
}

void BM_ProjectileRecords(benchmark::State& state) {
  rt::ClassInfo::resetAllStatics();
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto sender = rt::make<mining::world::Object>();
  auto receiver = rt::make<mining::world::Object>();
  rt::Ref<mining::world::Projectile> kinds[] = {
      shot(sender, "<projectile tile='shot_arrow' speed='8' scaleTo='1' knockback='3' fire_sfx='twang'/>", 6),
      shot(sender,
           "<projectile tile='shot_glow' speed='4' glow='true' scaleTo='0.5' color='80c0ff' colorScale='1.5'>"
           "<light tile='glow' color='80c0ff'/></projectile>",
           9)};
  double writeSeconds = 0, readSeconds = 0;
  int read = 0, shortForms = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    sender->__last_projectile = nullptr;
    receiver->__last_projectile = nullptr;
    auto out = rt::make<rt::io::BytesOutput>();
    writeSeconds += bench::threadSecondsOf([&] {
      for (int i = 0; i < kRecords; ++i) {
        mining::world::Projectile& p = *kinds[(i >> 1) & 1];
        p.xPos = i;
        p.write(out);
      }
    });
    rt::Ref<rt::io::Bytes> record = out->getBytes();
    bytes = static_cast<size_t>(record->length());
    auto in = rt::make<rt::io::BytesInput>(record);
    read = 0;
    shortForms = 0;
    readSeconds += bench::threadSecondsOf([&] {
      for (int i = 0; i < kRecords; ++i) {
        rt::Ref<mining::world::Projectile> p = mining::world::Projectile::read(receiver, in);
        if (p && p->xPos == i) ++read;
        if (p && p.get() != receiver->__last_projectile.get()) ++shortForms;
      }
    });
    benchmark::DoNotOptimize(read);
  }
  bench::require(state, read == kRecords && shortForms == kRecords / 2, "the records did not read back");
  state.counters["write_ms"] = 1000 * writeSeconds / static_cast<double>(state.iterations());
  state.counters["read_ms"] = 1000 * readSeconds / static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
  rt::Trace::setFunction(previous);
}

}  // namespace

BENCHMARK(BM_ProjectileRecords)->Unit(benchmark::kMillisecond);
