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
//
// A large valid download: the save of a new game of the game's own data
// with 100,000 item objects and 60 people put down in its start area (about
// 2 MiB of save); besides the digest and the decoding, the whole save is read
// against the check's own registries before it replaces the slot, in slices
// across frames (Main::importDecodedApart). The counters:
// "main_ms_per_download", the main thread's processor time for the whole
// download (start, every frame's share, the store); "longest_frame_ms", the
// largest share of one frame (one drain of the main thread's queue). Goal:
// a longest share of at most 16 ms (a frame at 60 Hz): a slice is about 4 ms
// and overshoots by at most one record. (Read whole in one frame, as before
// the slices, the longest share was the whole read: about 130 ms here.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "GameSession.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/ScriptedCloudTransport.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Base64.hpp"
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

int32_t objectCount = 0;

// A game of the game's own data, begun as a new game, with `items` item
// objects and `npcs` people put down in the start area through the game's
// own calls; its save.
rt::Ref<rt::io::Bytes> playedSave(const rt::Ref<mining::Main>& app, int32_t items, int32_t npcs) {
  rt::Ref<mining::Player> player =
      app->loadData(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
  if (!player) return nullptr;
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  for (int i = 0; i < 30; ++i) stage->broadcastEnterFrame();
  rt::Ref<mining::world::Area> here =
      rt::as<mining::renderer::AreaRenderer>(mining::Main::currentAreaRenderer)->area;
  const int32_t px = player->xPos / 16, py = player->yTile / 16;
  const char* kinds[] = {"copper_ore", "iron_ore", "coal", "peat", "iron_bar", "copper_bar"};
  for (int32_t i = 0; i < items; ++i)
    if (rt::Ref<mining::world::ObjectInfo> info = mining::world::ObjectInfo::get(rt::String(kinds[i % 6])))
      if (auto o = rt::as<mining::world::BaseObject>(
              info->create(rt::Dynamic((px - 40 + i % 80) * 16), rt::Dynamic((py - i / 80 % 8) * 16))))
        here->addObject(o);
  const char* people[] = {"villager", "gatherer", "builder"};
  for (int32_t i = 0; i < npcs; ++i)
    if (rt::Ref<mining::world::ObjectInfo> info = mining::world::ObjectInfo::get(rt::String(people[i % 3])))
      if (auto o = rt::as<mining::world::BaseObject>(
              info->create(rt::Dynamic((px - 30 + i) * 16), rt::Dynamic(py * 16))))
        here->addObject(o);
  if (here->objects) objectCount = here->objects->objectList->length();
  return mining::Main::makeSave(rt::Dynamic(player), nullptr, here);
}

void BM_CloudLargeValidDownloadOnTheMainThread(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  CloudSaves::ensure();
  rt::Ref<rt::io::Bytes> save = playedSave(session.app, 100000, 60);
  if (!bench::require(state, save != nullptr, "no new game began")) {
    session.end();
    return;
  }
  const rt::String reply = rt::io::Base64::encode(save);
  const rt::String digest = rt::io::Md5::hex(reply);
  double seconds = 0, longest = 0;
  auto timed = [&](auto&& f) {
    const double s = bench::threadSecondsOf(f);
    seconds += s;
    longest = std::max(longest, s);
  };
  bool finished = true, stored = true;
  for (auto _ : state) {
    mining::Main::remove(rt::String("slot3"));
    timed([&] { CloudSaves::getSave(3, digest, reply); });
    for (int i = 0; i < 60000 && CloudSaves::isSlotSyncing(3); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      timed([] { rt::MainThread::drain(); });
    }
    finished = finished && !CloudSaves::isSlotSyncing(3);
    stored = stored && mining::Main::exportSlot(rt::String("slot3")) == reply;
  }
  bench::require(state, finished, "every download was finished");
  bench::require(state, stored, "the download was stored");
  state.counters["main_ms_per_download"] =
      state.iterations() > 0 ? seconds * 1e3 / static_cast<double>(state.iterations()) : 0;
  state.counters["longest_frame_ms"] = longest * 1e3;
  state.counters["save_mib"] = static_cast<double>(save->length()) / (1 << 20);
  state.counters["objects"] = objectCount;
  session.end();
}

BENCHMARK(BM_CloudLargeValidDownloadOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace cloudbench
