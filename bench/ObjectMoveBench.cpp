// Moving world objects in an area: 5,000 objects, each moved by 1 pixel per
// frame, in an area that also holds 500 structures. Each move re-files the
// object in the area's index and dispatches "position_changed". Goal: at
// most 0.6 us a move without renderers, 2 us with a renderer placed and
// tinted on every move (the counter "us_per_move", shown in seconds per
// million moves, which is microseconds per move).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Require.hpp"
#include "lerp/LerpSprite.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

class Mover : public mining::world::Object {
 public:
  RT_CLASS(Mover)
  Mover() = default;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSprite>(); }
};

rt::Ref<orvexfl::IXml> objectMoveBenchView(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void BM_ObjectMove(benchmark::State& state) {
  const bool withRenderer = state.range(0) != 0;
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto area = rt::make<mining::world::Area>(rt::String());
  auto info =
      rt::make<mining::world::ObjectInfo>(rt::String("mover"), 10, objectMoveBenchView(R"(<object id="mover"/>)"));
  auto wall = rt::make<mining::structure::StructureInfo>(objectMoveBenchView(R"(<structure id="wall" width="2"/>)"));
  for (int32_t i = 0; i < 500; ++i) area->__addStructure(wall->create((i % 50) * 6 - 150, (i / 50) * 8 - 40), false);
  std::vector<rt::Ref<Mover>> movers;
  for (int32_t i = 0; i < 5000; ++i) {
    auto m = rt::make<Mover>();
    m->info = info;
    m->xPos = (i % 100) * 40 - 2000;
    m->yTile = (i / 100) * 20 - 500;
    area->addObject(m);
    if (withRenderer) m->getRenderer();
    movers.push_back(m);
  }
  int64_t moves = 0;
  int32_t step = 1;
  for (auto _ : state) {
    for (const auto& m : movers) m->setPosition(m->xPos + step, m->yTile, false);
    step = -step;
    moves += static_cast<int64_t>(movers.size());
  }
  state.counters["us_per_move"] =
      benchmark::Counter(static_cast<double>(moves) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The moves went back and forth: a pixel right of the start after an odd number of rounds.
  const int32_t offset = static_cast<int32_t>(state.iterations() % 2);
  bench::require(state, movers.back()->xPos == (4999 % 100) * 40 - 2000 + offset, "the objects did not move");
  rt::Trace::setFunction(previous);
}

}  // namespace

RT_REGISTER(Mover, "bench.objects.Mover", mining::world::Object)
void Mover::__reflect(rt::ClassBuilder<Mover>&) {}

BENCHMARK(BM_ObjectMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
