// The start world of the core data generated whole, as a new game makes it:
// the "meadow" definition of data/core/defs/areas.xml, 256 x 128 cells with
// its soil, rock, ores, tunnels, caves, lake and pond and the chunk refresh
// and light repair after them, under a fixed random sequence (time of one
// generation; the area is dropped outside the timing).
#include <benchmark/benchmark.h>
#include "support/Paths.hpp"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

// Hands every element of data/core/defs/<name> to the loader of its kind.
void loadDefs(const rt::Ref<rt::DynStringMap>& loaders, const char* name) {
  std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String(text.str()));
  const rt::Dynamic it(root->elements());
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<rt::Xml> x = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
    rt::Ref<rt::Function> loader = loaders->get(x->get_nodeName()).as<rt::Function>();
    if (!loader) continue;
    rt::Dynamic args[] = {rt::Dynamic(x), rt::Dynamic(rt::String("data/core/defs/"))};
    loader->call(rt::Args(args, 2));
  }
}

void loadStartWorld() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const char* id : {"dirt", "stone", "grass", "bedrock", "copper", "iron", "crystal", "glow"})
    if (!tiles::Tile::get(rt::String(id)))
      tiles::Tile::setTile(rt::String(id), rt::String(""),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
  auto loaders = rt::make<rt::DynStringMap>();
  mining::Main::addActionEntries(loaders);
  for (const char* f : {"items.xml", "mining_tools.xml", "world_items.xml", "skies.xml", "areas.xml"})
    loadDefs(loaders, f);
}

void BM_GenerateStartArea(benchmark::State& state) {
  rt::TraceFn previous = rt::Trace::setFunction(&quiet);
  loadStartWorld();
  uint32_t seed = 20201;
  mining::world::Generate::randomSource = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  bool generated = true;
  for (auto _ : state) {
    rt::Ref<mining::world::Area> area = mining::world::Generate::create(rt::String("meadow"), rt::Dynamic(), nullptr);
    benchmark::DoNotOptimize(area.get());
    state.PauseTiming();
    // The world has its ground: most of its 256 x 128 cells hold tiles.
    int32_t filled = 0;
    for (int32_t y = 0; area && y < 128; ++y)
      for (int32_t x = 0; x < 256; ++x) filled += area->cellAt(x, y) != 0;
    generated = generated && filled > 256 * 128 / 4;
    area = nullptr;
    state.ResumeTiming();
  }
  bench::require(state, generated, "the start area was not generated");
  mining::world::Generate::randomSource = nullptr;
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_GenerateStartArea)->Unit(benchmark::kMillisecond);

}  // namespace
