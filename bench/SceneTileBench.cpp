// Staged scene tiles: a group of 256 children composed into one picture (one
// tile layer, one draw call whatever the child count), and 1,000 single
// scene tiles built and dressed (position, tint, scale) as a busy scene
// script builds them. The elements are parsed once; each iteration builds
// fresh sprites.
#include <benchmark/benchmark.h>

#include <string>

#include "Require.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/TileLayer.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::npc::NPCEventHandler;

// One generated sheet and two tiles on it, registered as the data loader would.
void defineTiles() {
  static bool done = false;
  if (done) return;
  done = true;
  auto image = rt::make<platform::display::BitmapData>(64, 64, true, static_cast<int32_t>(0xFF7788AA));
  auto sheet = rt::make<orvexfl::AutoTileBitmap>(rt::String("bench_scene"), image, 16, 16, nullptr);
  sheet->loadGrid();
  if (!orvexfl::AutoTileBitmap::bitmaps)
    orvexfl::AutoTileBitmap::bitmaps = rt::make<rt::StringMap<rt::Ref<orvexfl::AutoTileBitmap>>>();
  orvexfl::AutoTileBitmap::bitmaps->set(rt::String("bench_scene"), sheet);
  for (const char* d : {R"(<tile id="bench_block" sheet="bench_scene" x="0"/>)",
                        R"(<tile id="bench_moss" sheet="bench_scene" x="1"/>)"}) {
    rt::Ref<rt::Xml> e = rt::Xml::parseElement(rt::String(d));
    tiles::Tile::setTile(e->get(rt::String("id")), rt::String(""), e);
  }
}

// A wall of 16 x 16 blocks, every third one mossy and every fifth one shown
// only while "shown" holds.
const rt::Ref<rt::Xml>& wall() {
  static const rt::Ref<rt::Xml> root = [] {
    std::string text = "<tile group=\"true\" x=\"2\" y=\"-3\">";
    for (int i = 0; i < 256; ++i) {
      text += "<tile id=\"" + std::string(i % 3 == 0 ? "bench_moss" : "bench_block") + "\" offsetX=\"" +
              std::to_string(i % 16) + "\" offsetY=\"" + std::to_string(i / 16) + "\"" +
              (i % 5 == 0 ? " if=\"shown\"" : "") + "/>";
    }
    text += "</tile>";
    return rt::Xml::parseElement(rt::String(text));
  }();
  return root;
}

void BM_SceneTileGroupOf256(benchmark::State& state) {
  defineTiles();
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("shown"), rt::Dynamic(true));
  rt::Ref<platform::display::DisplayObject> last;
  for (auto _ : state) {
    last = NPCEventHandler::addTile(nullptr, wall(), vars);
    benchmark::DoNotOptimize(last.get());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 256);
  auto layer = rt::as<orvexfl::TileLayer>(last);
  bench::require(state, layer && layer->get_numChildren() == 0 && layer->handler->__drawCalls == 1,
                 "the group was not one layer drawn in one call");
}
BENCHMARK(BM_SceneTileGroupOf256)->Unit(benchmark::kMicrosecond);

void BM_SceneTiles1000Dressed(benchmark::State& state) {
  defineTiles();
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("i"), rt::Dynamic(0));
  const rt::Ref<rt::Xml> element = rt::Xml::parseElement(
      rt::String("<tile id=\"bench_block\" x=\"i * 0.5\" y=\"-2\" color=\"ffa060\" scale=\"2\" flip=\"true\"/>"));
  int built = 0;
  for (auto _ : state) {
    built = 0;
    for (int i = 0; i < 1000; ++i) {
      vars->set(rt::String("i"), rt::Dynamic(i));
      rt::Ref<platform::display::DisplayObject> s = NPCEventHandler::addTile(nullptr, element, vars);
      built += s && s->get_scaleX() == -2 ? 1 : 0;
    }
    benchmark::DoNotOptimize(built);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
  bench::require(state, built == 1000, "not every scene tile was built and dressed");
}
BENCHMARK(BM_SceneTiles1000Dressed)->Unit(benchmark::kMillisecond);

}  // namespace
