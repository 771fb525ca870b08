// A whole save and load of a game with 20 live areas (each 8 x 8 filled
// chunks): Main.makeSave followed by Main.loadData (the save read, the area
// shown, the areas started), against the floor of the records inside it: the
// player's object record and the live-area registry written and read back on
// their own. Both are timed in the same run; the counter "ratio" is the
// game's save and load over the records' (goal: at most 1.3).
#include <benchmark/benchmark.h>

#include "ThreadClock.hpp"

#include <cstdint>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

constexpr int kAreas = 20;

rt::Ref<orvexfl::IXml> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void fill(mining::world::Area& area, int32_t seed) {
  for (const char* id : {"dirt", "stone", "grass"}) area.addTileIndex(rt::String(id));
  for (int32_t cy = -4; cy < 4; ++cy)
    for (int32_t cx = -4; cx < 4; ++cx)
      for (int32_t c = 0; c < 256; ++c)
        area.tiles::TileMap::setTile(cx * 16 + (c & 15), cy * 16 + (c >> 4), -1,
                                     (c * 40503 + cx * 7 + cy + seed) & 0x03030303);
}

void BM_SaveAndLoadVsRecords(benchmark::State& state) {
  // Unregistered tile names only log; the log is not what is measured.
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  rt::Ref<mining::Main> app = rt::make<mining::Main>();
  auto type = rt::make<mining::PlayerInfo>(view(R"(<player id="hero" health="10" stamina="20" oxygen="30"/>)"));
  mining::world::ObjectInfo::loadInfo(type);
  auto areas = rt::make<mining::world::Areas>();
  for (int i = 0; i < kAreas; ++i) {
    const std::string id = "area" + std::to_string(i);
    mining::world::Generate::set(view("<area id=\"" + id + "\"/>"));
    auto area = rt::make<mining::world::Area>(rt::String(id));
    fill(*area, i);
    area->__assignId();
    areas->set(area->id, area);
  }
  rt::Ref<mining::Player> player = rt::as<mining::Player>(type->create(rt::Dynamic(32), rt::Dynamic(-16)));
  player->location = rt::String("area0");
  player->areas = areas;
  player->state = rt::make<mining::State>();
  rt::Ref<mining::world::Area> here = areas->get(player->location);
  player->set_area(here);

  double game = 0, records = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    game += bench::threadSecondsOf([&] {
      rt::Ref<rt::io::Bytes> save = mining::Main::makeSave(rt::Dynamic(player), nullptr, here);
      bytes += static_cast<size_t>(save->length());
      rt::Ref<mining::Player> loaded =
          app->loadData(save, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
      if (!loaded) state.SkipWithError("the save did not load");
      // The next round saves the game just loaded.
      player = loaded;
      if (loaded) here = rt::as<mining::renderer::AreaRenderer>(mining::Main::currentAreaRenderer)->area;
    });
    records += bench::threadSecondsOf([&] {
      auto out = rt::make<rt::io::BytesOutput>();
      mining::Main::saveObject(rt::Dynamic(player), out);
      player->areas->write(out);
      auto in = rt::make<rt::io::BytesInput>(out->getBytes());
      benchmark::DoNotOptimize(mining::Main::loadObject(in, mining::Main::SAVE_VERSION));
      benchmark::DoNotOptimize(mining::world::Areas::read(in, mining::Main::SAVE_VERSION));
    });
  }
  state.counters["ratio"] = records > 0 ? game / records : 0;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_SaveAndLoadVsRecords)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
