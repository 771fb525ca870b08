// One frame of 500 flickering torchlights on the stage, as an area full of
// torches shows them: half stand free, half follow a moving link (a player
// or vehicle sprite), each carrying one flickering light and every fourth a
// second, steady one; they flicker every 6 time units. The frame is the
// stage's "enterFrame" that steps them. Goal: at most 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/Lib.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileData.hpp"

namespace {

using mining::effects::Torchlight;

void BM_FlickeringTorchlightsFrame(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no scratch home")) return;
  tiles::Tile::setTile(rt::String("bench_glow"), rt::String(""),
                       rt::Xml::parseElement(rt::String("<tile id='bench_glow'/>")));
  rt::Ref<tiles::Tile> glow = tiles::Tile::_get(rt::String("bench_glow"));
  glow->base = rt::make<tiles::TileData>(
      rt::make<orvexfl::AutoTileBitmap>(rt::String("bench_glow"), rt::make<platform::display::BitmapData>(32, 32, true, 0),
                                        32, 32, nullptr),
      0, 0, nullptr);
  auto flickering = rt::make<mining::world::LightInfo>(
      rt::Xml::parseElement(rt::String("<light tile='bench_glow' color='ffa850' flicker='true' scale='1.5'/>")));
  auto steady = rt::make<mining::world::LightInfo>(
      rt::Xml::parseElement(rt::String("<light tile='bench_glow' color='ffffff' offsetY='-4'/>")));
  auto layer = rt::make<platform::display::Sprite>();
  platform::Lib::current()->addChild(layer);
  std::vector<rt::Ref<platform::display::Sprite>> links;
  std::vector<rt::Ref<Torchlight>> lights;
  for (int i = 0; i < 500; ++i) {
    rt::Ref<platform::display::Sprite> link;
    if (i % 2) {
      link = rt::make<platform::display::Sprite>();
      link->set_x(i * 8.0);
      layer->addChild(link);
      links.push_back(link);
    }
    auto t = rt::make<Torchlight>(link, flickering, 6, -10);
    if (i % 4 == 0) t->add(steady);
    if (!link) t->set_x(i * 8.0);
    layer->addChild(t);
    lights.push_back(t);
  }
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  double dx = 0.5;
  auto frame = [&] {
    for (const auto& l : links) l->set_x(l->get_x() + dx);
    dx = -dx;
    stage->broadcastEnterFrame();
  };
  for (int i = 0; i < 20; ++i) frame();
  for (auto _ : state) frame();
  bench::require(state, lights.front()->ct >= 0 && lights.back()->get_parent(), "a torchlight left the stage");
  layer->get_parent()->removeChild(layer);
  lights.clear();
  links.clear();
  session.end();
}

BENCHMARK(BM_FlickeringTorchlightsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
