// A whole save and load of a game with 20 live areas (each 8 x 8 filled
// chunks): Main.makeSave followed by Main.loadData (the save read, the area
// shown, the areas started), against the floor of the records inside it: the
// player's object record and the live-area registry written and read back on
// their own. Both are timed in the same run; the counter "ratio" is the
// game's save and load over the records' (goal: at most 1.3).
//
// A second benchmark loads the save of a played game of the game's own data
// and of a new game against inflating that save (see BM_LoadPlayedGameVsInflate);
// a third the saves of bases of 100 to 10,000 objects, as a first load and
// as a reload, with the time per object (BM_LoadPlayedBaseVsInflate).
#include <benchmark/benchmark.h>

#include "AllocationCount.hpp"
#include "GameSession.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"

#include <chrono>
#include <cstdint>
#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/State.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/FloorRenderer.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Zlib.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace {

constexpr int kAreas = 20;

rt::Ref<orvexfl::IXml> saveLoadBenchView(const std::string& text) {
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
  auto type =
      rt::make<mining::PlayerInfo>(saveLoadBenchView(R"(<player id="hero" health="10" stamina="20" oxygen="30"/>)"));
  mining::world::ObjectInfo::loadInfo(type);
  auto areas = rt::make<mining::world::Areas>();
  for (int i = 0; i < kAreas; ++i) {
    const std::string id = "area" + std::to_string(i);
    mining::world::Generate::set(saveLoadBenchView("<area id=\"" + id + "\"/>"));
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

struct Contents {
  double structures = 0, items = 0, npcs = 0, plants = 0;
};

Contents contentsOf(const rt::Ref<mining::world::Area>& area) {
  Contents c;
  if (!area) return c;
  if (area->structures) c.structures = area->structures->objectList->length();
  if (!area->objects) return c;
  const rt::Ref<orvex::pack::AABBObjectList::ObjectArray>& list = area->objects->objectList;
  for (int32_t i = 0; i < list->length(); ++i) {
    const rt::Ref<orvex::pack::Boundable>& o = list->get(i);
    if (rt::as<mining::world::ItemObject>(o)) c.items += 1;
    if (rt::as<mining::npc::NPC>(o)) c.npcs += 1;
    if (rt::as<mining::world::Bush>(o)) c.plants += 1;  // trees are bushes too
  }
  return c;
}

// Plays on in the player's area through the game's own calls: digs a pit of
// 48 cells below and beside the player, builds three structures on the
// surface, puts down 24 items and places three NPCs, then runs three game
// minutes of 20 ms frames (at most 120 s of wall time). The cells dug.
int play(const rt::Ref<mining::Player>& player, const rt::Ref<mining::world::Area>& area,
          platform::display::Stage& stage) {
  using mining::world::Area;
  int dug = 0;
  const int32_t px = player->xPos / 16, py = player->yTile / 16;
  for (int32_t y = py + 1; y <= py + 4; ++y)
    for (int32_t x = px - 6; x < px + 6; ++x) {
      const int32_t index = area->getTileId(x, y, Area::BASE_LAYER);
      if (index == -1) continue;
      rt::Ref<tiles::Tile> tile(area->tile_index->find(index));
      if (!area->breakBrick(x, y, 1000000, 1000, true, player)) continue;
      Area::onDig(player, tile);
      ++dug;
    }
  int32_t sx = (px + 10) * 16;
  for (const char* id : {"crafting_table", "herb_rack", "signpost"}) {
    auto info = rt::as<mining::structure::StructureInfo>(mining::structure::StructureInfo::get(rt::String(id)));
    if (!info) continue;
    if (rt::Ref<mining::structure::Structure> s = info->create(sx, py * 16)) area->addStructure(s, player);
    sx += 64;
  }
  const char* items[] = {"copper_ore", "iron_ore", "coal", "peat", "iron_bar", "copper_bar"};
  for (int32_t i = 0; i < 24; ++i)
    if (rt::Ref<mining::world::ObjectInfo> info = mining::world::ObjectInfo::get(rt::String(items[i % 6])))
      if (auto o = rt::as<mining::world::BaseObject>(info->create(rt::Dynamic((px - 20 + i) * 16), rt::Dynamic(py * 16))))
        area->addObject(o);
  for (const char* id : {"villager", "gatherer", "builder"})
    if (rt::Ref<mining::world::ObjectInfo> info = mining::world::ObjectInfo::get(rt::String(id)))
      if (auto o = rt::as<mining::world::BaseObject>(info->create(rt::Dynamic((px - 8) * 16), rt::Dynamic(py * 16))))
        area->addObject(o);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (int i = 0; i < 3 * 60 * 50 && std::chrono::steady_clock::now() < until; ++i) {
    platform::Lib::advanceTime(20);
    stage.broadcastEnterFrame();
  }
  return dug;
}

// The save of a game's own data loaded by Main.loadData (the save read,
// every object made again with its scripts' variables, the area shown and
// started) against inflating the same save from its stored, deflated bytes
// (what a slot holds). Both are timed in the same run; the counter "ratio" is
// the load over the inflate (goal: at most 10), "save_kib" the save's size.
// `played` picks the save: a new game after 30 frames, or that game played on.
// Between rounds, untimed, runs the collector's step that ends every frame of
// the game (cycles collected once enough have gathered), so each round starts
// in a heap where the earlier games' garbage has been freed, as a player's
// load after some frames of play does. Without it the heap only grows, and
// both timed parts land on fresh pages: the inflate then spends about 40% of
// its time faulting them in, which flatters the ratio. "load_ms" and
// "inflate_ms" are the two parts' means.
void loadVsInflate(benchmark::State& state, bool played, bool firstFrame = false) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  rt::Ref<mining::Player> player =
      session.app->loadData(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
  if (!bench::require(state, player != nullptr, "no new game began")) {
    session.end();
    return;
  }
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  for (int i = 0; i < 30; ++i) stage->broadcastEnterFrame();
  auto here = [] { return rt::as<mining::renderer::AreaRenderer>(mining::Main::currentAreaRenderer)->area; };
  const int dug = played ? play(player, here(), *stage) : 0;
  rt::Ref<rt::io::Bytes> save = mining::Main::makeSave(rt::Dynamic(player), nullptr, here());
  rt::Ref<rt::io::Bytes> stored = rt::io::Zlib::compress(save);
  double load = 0, inflate = 0, frame = 0;
  bool loaded = true;
  for (auto _ : state) {
    inflate += bench::threadSecondsOf([&] { benchmark::DoNotOptimize(rt::io::Zlib::uncompress(stored).get()); });
    load += bench::threadSecondsOf([&] {
      player = session.app->loadData(save, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
    });
    if (firstFrame) frame += bench::threadSecondsOf([&] { stage->broadcastEnterFrame(); });
    loaded = loaded && player != nullptr;
    rt::CycleCollector::maybeCollect();
  }
  bench::require(state, loaded, "the save did not load");
  state.counters["ratio"] = inflate > 0 ? load / inflate : 0;
  state.counters["load_ms"] = load * 1000 / static_cast<double>(state.iterations());
  state.counters["inflate_ms"] = inflate * 1000 / static_cast<double>(state.iterations());
  state.counters["save_kib"] = static_cast<double>(save->length()) / 1024.0;
  if (firstFrame) state.counters["first_frame_ms"] = frame * 1000 / static_cast<double>(state.iterations());
  if (loaded) {
    // The chunk renderers the last load's plain floors took over from the
    // floors shown before, and how many of those kept their drawing.
    double reused = 0, kept = 0;
    auto shown = rt::as<mining::renderer::AreaRenderer>(mining::Main::currentAreaRenderer);
    for (int32_t i = 0; shown && i < shown->get_numChildren(); ++i)
      if (auto f = rt::as<tiles::render::FloorRenderer>(shown->getChildAt(i))) {
        reused += f->__reused;
        kept += f->__keptDrawings;
      }
    state.counters["chunks_reused"] = reused;
    state.counters["drawings_kept"] = kept;
    const Contents c = contentsOf(here());
    state.counters["structures"] = c.structures;
    state.counters["item_objects"] = c.items;
    state.counters["npcs"] = c.npcs;
    state.counters["cells_dug"] = dug;
  }
  player = nullptr;
  session.end();
}

// A new game of the game's own data begun in the start world, saved after 30 frames.
void BM_LoadNewGameVsInflate(benchmark::State& state) { loadVsInflate(state, false); }
BENCHMARK(BM_LoadNewGameVsInflate)->Unit(benchmark::kMillisecond)->Iterations(50);

// A played game: the new game above, then (through the game's own calls) a
// pit of 48 cells dug in one hit each beside the player (with the mined-tiles
// bookkeeping, and the ores they held dropped as item objects), three
// structures built, 24 items put down as item objects, three NPCs placed,
// and three game minutes of frames played on before the save. The counters
// "structures", "item_objects" and "npcs" count the loaded area's contents:
// today a save of about 118 KiB holding 21 structures (the start world's 18
// and the three built), 72 item objects and 4 NPCs (the start world's one and
// the three placed), against 117 KiB, 18, 0 and 1 of the new game.
void BM_LoadPlayedGameVsInflate(benchmark::State& state) { loadVsInflate(state, true); }
BENCHMARK(BM_LoadPlayedGameVsInflate)->Unit(benchmark::kMillisecond)->Iterations(50);

// The played game again, each load followed by its first frame, which shows
// the chunks around the camera (placed after the floors join the stage):
// "ratio" as above (the load alone), "first_frame_ms" that frame's cost.
void BM_LoadPlayedGameThenFirstFrame(benchmark::State& state) { loadVsInflate(state, true, true); }
BENCHMARK(BM_LoadPlayedGameThenFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(50);

// A base a player (or a modder's save) builds up: rows of structures on the
// surface either side of the player, items dropped on the ground and bushes
// and trees planted, made through the game's own calls until the area holds
// `objects` objects (whatever place a structure refuses is skipped). The
// objects the area then holds.
// The objects and structures an area holds.
int32_t objectsIn(const rt::Ref<mining::world::Area>& area) {
  int32_t n = area->objects ? area->objects->objectList->length() : 0;
  if (area->structures) n += area->structures->objectList->length();
  return n;
}

int32_t buildBase(const rt::Ref<mining::Player>& player, const rt::Ref<mining::world::Area>& area, int32_t objects) {
  auto count = [&] { return objectsIn(area); };
  const int32_t px = player->xPos / 16, py = player->yTile / 16;
  const char* structures[] = {"signpost", "crafting_table", "herb_rack"};
  const char* items[] = {"copper_ore", "iron_ore", "coal", "peat", "iron_bar", "copper_bar"};
  const char* plants[] = {"berry_bush", "oak", "pine"};
  for (int32_t i = 0; count() < objects && i < 4 * objects; ++i) {
    // Spread along the surface, alternating sides, a cell apart.
    const int32_t x = (px + ((i % 2) ? 1 : -1) * (12 + i / 2)) * 16;
    const int32_t y = py * 16;
    switch (i % 3) {
      case 0: {
        auto info = rt::as<mining::structure::StructureInfo>(
            mining::structure::StructureInfo::get(rt::String(structures[(i / 3) % 3])));
        if (!info) break;
        if (rt::Ref<mining::structure::Structure> st = info->create(x, y)) area->addStructure(st, player);
        break;
      }
      case 1:
        if (rt::Ref<mining::world::ObjectInfo> info = mining::world::ObjectInfo::get(rt::String(items[(i / 3) % 6])))
          if (auto o = rt::as<mining::world::BaseObject>(info->create(rt::Dynamic(x), rt::Dynamic(y)))) area->addObject(o);
        break;
      default:
        if (rt::Ref<mining::world::ObjectInfo> info = mining::world::ObjectInfo::get(rt::String(plants[(i / 3) % 3])))
          if (auto o = rt::as<mining::world::BaseObject>(info->create(rt::Dynamic(x), rt::Dynamic(y)))) area->addObject(o);
        break;
    }
  }
  return count();
}

// A played game grown into a base of about state.range(0) objects
// (structures, dropped items and plants; see buildBase), saved, then loaded
// again and again: as a first load (state.range(1) == 0: from the title
// screen, no area shown, as "continue" loads a slot) or as a reload of the
// area shown. Counters: objects (the area's objects and structures), load_ms
// (mean), us_per_object (load_ms over objects), ratio (the load over
// inflating the save), and what each object the base adds to the new game
// it grew from costs: us_per_added (the load's time over the new game's
// save's, loaded the same way, per added object) and allocs_per_added (heap
// allocations likewise); structures, item_objects and plants count the
// loaded area's contents. The goal: a time per object that does not grow
// with the base (the 10,000-object one within 1.5 times the 100-object one)
// and at most 5 us an object on a first load.
void BM_LoadPlayedBaseVsInflate(benchmark::State& state) {
  const int32_t want = static_cast<int32_t>(state.range(0));
  const bool first = state.range(1) == 0;
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no game session")) return;
  rt::Ref<mining::Player> player =
      session.app->loadData(nullptr, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
  if (!bench::require(state, player != nullptr, "no new game began")) {
    session.end();
    return;
  }
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  for (int i = 0; i < 30; ++i) stage->broadcastEnterFrame();
  auto here = [] { return rt::as<mining::renderer::AreaRenderer>(mining::Main::currentAreaRenderer)->area; };
  // The new game's own save: its load is the floor each object adds to.
  const int32_t before = objectsIn(here());
  rt::Ref<rt::io::Bytes> empty = mining::Main::makeSave(rt::Dynamic(player), nullptr, here());
  const int32_t objects = buildBase(player, here(), want);
  for (int i = 0; i < 50; ++i) {
    platform::Lib::advanceTime(20);
    stage->broadcastEnterFrame();
  }
  rt::Ref<rt::io::Bytes> save = mining::Main::makeSave(rt::Dynamic(player), nullptr, here());
  rt::Ref<rt::io::Bytes> stored = rt::io::Zlib::compress(save);
  // One load of `bytes` (from the title screen on a first load), its
  // processor time and allocations added to the sums.
  struct Sums {
    double seconds = 0;
    int64_t allocations = 0;
  };
  bool loaded = true;
  auto loadOnce = [&](const rt::Ref<rt::io::Bytes>& bytes, Sums& sums) {
    if (first) {  // untimed: the timed parts are measured on their own
      player = nullptr;
      mining::Main::titleScreen();
      rt::CycleCollector::maybeCollect();
    }
    const int64_t allocationsBefore = bench::allocationCount();
    sums.seconds += bench::threadSecondsOf([&] {
      player = session.app->loadData(bytes, rt::Dynamic(), rt::Dynamic(), rt::Dynamic()).as<mining::Player>();
    });
    sums.allocations += bench::allocationCount() - allocationsBefore;
    loaded = loaded && player != nullptr;
    rt::CycleCollector::maybeCollect();
  };
  // The floor: the new game's save, loaded as many times the same way
  // before the timed rounds, after one load that warms what a process's
  // first load makes once (then, for a reload, the base once, untimed, so
  // that each timed load shows the area it shows already).
  const int64_t rounds = static_cast<int64_t>(state.max_iterations);
  Sums floor, sums, warm;
  loadOnce(empty, warm);
  for (int64_t i = 0; i < rounds; ++i) loadOnce(empty, floor);
  if (!first) loadOnce(save, warm);
  double inflate = 0;
  for (auto _ : state) {
    inflate += bench::threadSecondsOf([&] { benchmark::DoNotOptimize(rt::io::Zlib::uncompress(stored).get()); });
    loadOnce(save, sums);
  }
  bench::require(state, loaded && objects >= want * 9 / 10, "the base was not built or the save did not load");
  const double n = static_cast<double>(state.iterations());
  const double ms = sums.seconds * 1000 / n;
  const double floorMs = floor.seconds * 1000 / static_cast<double>(rounds);
  const int32_t added = objects - before;
  state.counters["objects"] = objects;
  state.counters["load_ms"] = ms;
  state.counters["us_per_object"] = objects > 0 ? ms * 1000 / objects : 0;
  state.counters["floor_ms"] = floorMs;
  state.counters["us_per_added"] = added > 0 ? (ms - floorMs) * 1000 / added : 0;
  state.counters["ratio"] = inflate > 0 ? sums.seconds / inflate : 0;
  state.counters["save_kib"] = static_cast<double>(save->length()) / 1024.0;
  state.counters["allocs_per_added"] =
      added > 0 ? (static_cast<double>(sums.allocations) / n -
                   static_cast<double>(floor.allocations) / static_cast<double>(rounds)) / added
                : 0;
  const Contents c = contentsOf(here());
  state.counters["structures"] = c.structures;
  state.counters["item_objects"] = c.items;
  state.counters["plants"] = c.plants;
  player = nullptr;
  session.end();
}
BENCHMARK(BM_LoadPlayedBaseVsInflate)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"objects", "reload"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
