// The cloud saves' comparison at sign-in (CloudSaves.doSync) with ten full
// slots of 1 MB each, all listed by the service with their own digest: each
// slot's export text is made and digested, nothing is transferred. Goal: at
// most 60 ms for the ten (the counter "ms_per_sync").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/ScriptedCloudTransport.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Md5.hpp"

namespace cloudbench {

using mining::network::CloudSaves;
using orvexfl::adv::AdvApp;

void BM_CloudDoSyncTenSlots(benchmark::State& state) {
  CloudSaves::ensure();
  CloudSaves::useTransport(rt::make<mining::network::ScriptedCloudTransport>());
  AdvApp::saves = rt::make<rt::DynStringMap>();
  std::mt19937 random(7);
  std::string list;
  for (int32_t n = 0; n < mining::Main::SLOT_COUNT; ++n) {
    auto bytes = rt::io::Bytes::alloc(1 << 20);
    for (uint8_t& b : bytes->data()) b = static_cast<uint8_t>(random());
    const rt::String key("slot" + std::to_string(n));
    AdvApp::saves->set(key, rt::Dynamic(bytes));
    list += std::to_string(n) + ":" + rt::io::Md5::hex(mining::Main::exportSlot(key)).std() + ":100\n";
  }
  const rt::String text(list);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CloudSaves::doSync(text);
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  bench::require(state, CloudSaves::md5->get(10) == rt::io::Md5::hex(mining::Main::exportSlot(rt::String("slot9"))),
                 "the list was read");
  bench::require(state, !CloudSaves::instance || CloudSaves::instance->queueLength() == 0, "nothing was queued");
  state.counters["ms_per_sync"] =
      state.iterations() > 0 ? seconds * 1e3 / static_cast<double>(state.iterations()) : 0;
  AdvApp::saves = nullptr;
  rt::ClassInfo::resetAllStatics();
}

BENCHMARK(BM_CloudDoSyncTenSlots)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace cloudbench
