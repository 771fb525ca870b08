// The cloud saves' comparison at sign-in (CloudSaves.doSync) with ten full
// slots of 1 MB each, all listed by the service with their own digest: each
// slot's export text is made and digested, nothing is transferred. Goal: at
// most 60 ms for the ten (the counter "ms_per_sync").
//
// A download as large as a transfer may be (64 MiB of export text, with the
// listed digest, that is no save: the import refuses it), handed to
// CloudSaves.getSave as its reply arrives: the digest and the decoding run on
// a worker, the main thread only starts it and finishes it. Goal: at most
// 5 ms of the main thread per download (the counter "main_ms_per_download";
// the worker's time is not counted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/ScriptedCloudTransport.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Trace.hpp"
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

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

void BM_CloudLargeDownloadOnTheMainThread(benchmark::State& state) {
  CloudSaves::ensure();
  AdvApp::saves = rt::make<rt::DynStringMap>();
  rt::Trace::setFunction(&quiet);  // the refusal is logged with its stack
  // Base64 of zero bytes: save version 0, which no game reads.
  const rt::String reply(std::string(mining::network::CloudRequest::TRANSFER_REPLY, 'A'));
  const rt::String digest = rt::io::Md5::hex(reply);
  double seconds = 0;
  auto timed = [&seconds](auto&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  bool finished = true;
  for (auto _ : state) {
    timed([&] { CloudSaves::getSave(3, digest, reply); });
    for (int i = 0; i < 60000 && CloudSaves::isPreparing(3); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      timed([] { rt::MainThread::drain(); });
    }
    finished = finished && !CloudSaves::isPreparing(3);
  }
  bench::require(state, finished, "every download was finished");
  bench::require(state, mining::Main::exportSlot(rt::String("slot3")).isNull(), "the refused copy was not stored");
  state.counters["main_ms_per_download"] =
      state.iterations() > 0 ? seconds * 1e3 / static_cast<double>(state.iterations()) : 0;
  rt::Trace::setFunction(nullptr);
  AdvApp::saves = nullptr;
  rt::ClassInfo::resetAllStatics();
}

BENCHMARK(BM_CloudLargeDownloadOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace cloudbench
