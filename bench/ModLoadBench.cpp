// The data loader: one whole load of a data folder of 5,000 definitions
// across 10 mods (goal under 200 ms). Every mod includes one data file of 500
// definitions: items of a kind the first mod declares with a script (half of
// them extending an earlier item), tiles, entries and windows; the later mods
// redefine some ids of the earlier ones, as mods overriding data do. Each
// iteration forgets the registries and the read files first, as a reload does.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Require.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace {

constexpr int kMods = 10;
constexpr int kPerMod = 500;

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

std::filesystem::path writeFolder() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("cragmere-mod-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "core");
  std::ofstream(dir / "core" / "mod.xml") << "<mod><name>Core</name><init/></mod>";
  for (int m = 0; m < kMods; ++m) {
    const std::string name = "mod" + std::to_string(m);
    fs::create_directories(dir / "mods" / name);
    std::ofstream desc(dir / "mods" / name / "mod.xml");
    desc << "<mod><name>" << name << "</name>";
    if (m > 0) desc << "<requires>mod" << (m - 1) << "</requires>";
    desc << "<init><include id=\"defs.xml\"/></init></mod>";
    std::ofstream defs(dir / "mods" / name / "defs.xml");
    defs << "<data>\n";
    if (m == 0) defs << "<data type=\"item\">this.value = Std.parseInt(this.xml.get(\"value\"));</data>\n";
    // Half of each mod's ids are its own, half redefine the previous mod's.
    auto id = [&](int i) { return std::to_string(i % 2 == 0 || m == 0 ? m : m - 1) + "_" + std::to_string(i); };
    for (int i = 0; i < 300; ++i) {
      defs << "<item id=\"i" << id(i) << "\" value=\"" << i << "\"";
      if (i % 2 == 1 && i > 1) defs << " extends=\"i" << id(i - 2) << "\"";
      defs << "><use action=\"eat\"/></item>\n";
    }
    for (int i = 0; i < 100; ++i) defs << "<tile id=\"t" << id(i) << "\"/>\n";
    for (int i = 0; i < 60; ++i) defs << "<entry id=\"e" << id(i) << "\" x=\"" << i << "\"/>\n";
    for (int i = 0; i < 40; ++i) defs << "<window id=\"w" << id(i) << "\"><button label=\"ui.ok\"/></window>\n";
    defs << "</data>\n";
  }
  return dir;
}

void BM_ModLoad_5000Definitions10Mods(benchmark::State& state) {
  using orvexfl::adv::ModHandler;
  const std::filesystem::path dir = writeFolder();
  rt::TraceFn previous = rt::Trace::setFunction(&quiet);
  auto prepare = [&] {
    rt::ClassInfo::resetAllStatics();
    orvexfl::Assets::reset();
    ModHandler::installScriptHooks();
    ModHandler::coreFile = rt::String((dir / "core" / "mod.xml").string());
    ModHandler::uiFile = rt::String((dir / "no-ui.xml").string());
    ModHandler::modRoots =
        rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String((dir / "mods").string())});
  };
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    ModHandler::loadData();
  }
  rt::Ref<rt::DynArray> itemList = ModHandler::getDataArray(rt::String("item"));
  const int64_t items = itemList ? itemList->length() : 0;
  state.counters["mods"] = static_cast<double>(ModHandler::enabled ? ModHandler::enabled->size() : 0);
  state.counters["items"] = static_cast<double>(items);
  state.counters["tiles"] = static_cast<double>(tiles::Tile::tiles ? tiles::Tile::tiles->size() : 0);
  state.counters["entries"] = static_cast<double>(ModHandler::entries->length());
  state.counters["definitions"] = kMods * kPerMod;
  // The load enabled every mod and registered their definitions of each kind.
  bench::require(state,
                 ModHandler::enabled && ModHandler::enabled->size() >= kMods && items > 0 && tiles::Tile::tiles &&
                     tiles::Tile::tiles->size() > 0 && ModHandler::entries->length() > 0,
                 "the data was not loaded");
  prepare();
  rt::Trace::setFunction(previous);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ModLoad_5000Definitions10Mods)->Unit(benchmark::kMillisecond);

}  // namespace
