// Spawners at their worst and enemies saved in bulk.
// - BM_SpawnAttemptNoPlace: a spawner whose region of 500 x 200 cells is
//   solid rock, so no try and no cell of the search fits. "cached:0" is an
//   attempt after a tile change (fifty tries and the whole search), "cached:1"
//   an attempt with nothing changed, which the remembered "no place"
//   answers at once. Goal: at most 5 ms per attempt either way.
// - BM_WriteEnemiesAndSpawners: the record of an area (no tiles) holding
//   2,000 enemies and 50 spawners with their countdowns. Goal: at most 2 ms.
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>
#include <string>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemySpawner.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

rt::Ref<orvexfl::IXml> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void defineGoblin() {
  if (!mining::world::ObjectInfo::_get(rt::String("bench_goblin")))
    mining::world::ObjectInfo::loadInfo(
        rt::make<mining::enemy::EnemyInfo>(view(R"(<enemy id="bench_goblin" health="30"/>)")));
}

void BM_SpawnAttemptNoPlace(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  defineGoblin();
  mining::world::Generate::set(view(R"(<area id="bench_rock">
      <spawner id="bench_goblin" count="5" fromX="0" toX="499" fromY="0" toY="199"/></area>)"));
  mining::enemy::EnemySpawnerHandler::map = nullptr;
  auto area = rt::make<mining::world::Area>(rt::String("bench_rock"));
  const int32_t stone = area->addTileIndex(rt::String("stone"));
  for (int32_t y = -1; y <= 200; ++y)
    for (int32_t x = -1; x <= 500; ++x) area->tiles::TileMap::setTile(x, y, mining::world::Area::BASE_LAYER, stone);
  rt::Ref<mining::enemy::EnemySpawner> spawner = area->spawner->spawners->get(0);
  const bool first = state.range(0) == 0;
  if (!bench::require(state, spawner && spawner->spawn(area) == 0 && area->spawner->hasNoPlace(spawner.get()),
                      "the region was not found full")) {
    rt::Trace::setFunction(previous);
    return;
  }
  double seconds = 0;
  int64_t attempts = 0;
  for (auto _ : state) {
    // An announced change far outside the region forgets the answer.
    if (first) area->setTile(-100, -100, mining::world::Area::BACK_LAYER, (attempts & 1) ? -1 : stone);
    seconds += bench::threadSecondsOf([&] { benchmark::DoNotOptimize(spawner->spawn(area)); });
    ++attempts;
  }
  bench::require(state, area->objects->getLiveCount(rt::String("bench_goblin")) == 0, "something was spawned");
  state.counters["ms_per_attempt"] = attempts > 0 ? seconds * 1000 / static_cast<double>(attempts) : 0;
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_SpawnAttemptNoPlace)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WriteEnemiesAndSpawners(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  defineGoblin();
  std::string def = R"(<area id="bench_camp">)";
  for (int32_t i = 0; i < 50; ++i)
    def += "<spawner id=\"bench_goblin\" time=\"" + std::to_string(100 + i) + "\" count=\"40\" fromX=\"" +
           std::to_string(i * 10) + "\" toX=\"" + std::to_string(i * 10 + 9) + "\"/>";
  def += "</area>";
  mining::world::Generate::set(view(def));
  mining::enemy::EnemySpawnerHandler::map = nullptr;
  auto area = rt::make<mining::world::Area>(rt::String("bench_camp"));
  rt::Ref<mining::world::ObjectInfo> goblin = mining::world::ObjectInfo::get(rt::String("bench_goblin"));
  for (int32_t i = 0; i < 2000; ++i) area->addObject(goblin->create(rt::Dynamic(16 * (i % 500)), rt::Dynamic(-16 * (i / 500))));
  if (!bench::require(state, area->spawner->spawners->length() == 50 && area->objects->getLiveCount(goblin->id) == 2000,
                      "the camp was not set up")) {
    rt::Trace::setFunction(previous);
    return;
  }
  double seconds = 0;
  int64_t runs = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    auto out = rt::make<rt::io::BytesOutput>();
    seconds += bench::threadSecondsOf([&] { area->write(out); });
    bytes += out->data().size();
    ++runs;
  }
  state.counters["ms_per_write"] = runs > 0 ? seconds * 1000 / static_cast<double>(runs) : 0;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_WriteEnemiesAndSpawners)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
