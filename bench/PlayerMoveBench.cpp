// The local player's one-pixel moves in a dense area: 10,000 moves back and
// forth along a row of a 128 x 64 cell area holding 400 structures and 2,000
// objects, with the player's sprite placed on each move. Every move re-files
// the player, publishes its position under its mutex, looks up the
// structure under it, re-picks the action target and overlaps and places the
// sprite. Goal: at most 20 us a move (the counter "us_per_move").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

class Crate : public mining::world::Object {
 public:
  RT_CLASS(Crate)
  Crate() = default;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
};

rt::Ref<orvexfl::IXml> playerMoveBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void BM_PlayerMove(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  char home[] = "/tmp/cragmere-bench-XXXXXX";
  if (!::mkdtemp(home)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  platform::Lib::reset();
  platform::Lib::useManualTime(1000);
  rt::ClassInfo::resetAllStatics();
  platform::System::setDataHome(home);
  auto app = rt::create<mining::Main>();
  platform::Lib::current()->addChild(app);

  auto area = rt::make<mining::world::Area>(rt::String());
  for (int32_t r = 0; r < 64; ++r)
    for (int32_t c = 0; c < 128; ++c)
      if (r > 40 || (c + r) % 7 == 0) area->tiles::TileMap::setTile(c, r, -1, 1 | (1 << 24));
  auto hut =
      rt::make<mining::structure::StructureInfo>(playerMoveBenchView(R"(<structure id="hut" width="2" height="2"/>)"));
  for (int32_t i = 0; i < 400; ++i) area->__addStructure(hut->create((i % 40) * 3, (i / 40) * 4), false);
  auto info =
      rt::make<mining::world::ObjectInfo>(rt::String("crate"), 10, playerMoveBenchView(R"(<object id="crate"/>)"));
  for (int32_t i = 0; i < 2000; ++i) {
    auto o = rt::make<Crate>();
    o->info = info;
    o->xPos = (i % 100) * 20;
    o->yTile = (i / 100) * 32;
    area->addObject(o);
  }
  auto type = rt::make<mining::PlayerInfo>(playerMoveBenchView("<player id='walker' health='20'/>"));
  auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(640), rt::Dynamic(320));
  app->player = p;
  p->renderer = rt::make<mining::renderer::PlayerRenderer>(p);
  area->addObject(p);

  int64_t moves = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < 10000; ++i) p->setPosition(640 + (i % 400 < 200 ? i % 200 : 200 - i % 200), 320);
    moves += 10000;
  }
  state.counters["us_per_move"] =
      benchmark::Counter(static_cast<double>(moves) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The last move of a round (i = 9,999) leaves the player a pixel right of the start.
  bench::require(state, p->xPos == 641 && p->yTile == 320, "the player did not move");

  area->removeObject(p);
  app->player = nullptr;
  if (app->get_parent()) app->get_parent()->removeChild(app);
  rt::ClassInfo::resetAllStatics();
  platform::Lib::useSystemTime();
  platform::Lib::reset();
  platform::System::setDataHome("");
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  rt::Trace::setFunction(previous);
}

}  // namespace

RT_REGISTER(Crate, "bench.player.Crate", mining::world::Object)
void Crate::__reflect(rt::ClassBuilder<Crate>&) {}

BENCHMARK(BM_PlayerMove)->Unit(benchmark::kMillisecond);
