// Whether a fuel station takes an item, with 1,000 fuel recipes registered
// and listed by the station (one in ten with an availability script): the
// test a fuel holder's `canAddItem` makes (room left and a fuel value above
// 0), for the item whose recipe comes last. Goal: at most 5 us, and at most
// 1/20 of the time of walking the station's whole recipe list (as
// `CraftingWindow.getRecipes` gives it, scripts run) for the same answer,
// both measured in this run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Require.hpp"
#include "mining/Iteration.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::ItemInfo;
using mining::item::Recipe;
using mining::ui::CraftingWindow;

constexpr int kRecipes = 1000;

rt::Ref<orvexfl::XmlPath> fuelLookupBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

// The fuel value found by walking the listed recipes in full.
int32_t walkedFuel(const rt::Ref<orvexfl::IXml>& station, const rt::Ref<ItemInfo>& item) {
  rt::Dynamic it(CraftingWindow::getRecipes(nullptr, station));
  while (mining::Iteration::hasNext(it)) {
    auto r = mining::Iteration::next(it).as<Recipe>();
    if (r->fuel >= 1 && r->getFirstRequirement() == item) return r->fuel;
  }
  return 0;
}

void BM_FuelCanAddItem(benchmark::State& state) {
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  for (int i = 0; i < kRecipes; ++i) {
    const std::string id = "fuel_item_" + std::to_string(i);
    ItemInfo::loadItem(fuelLookupBenchView("<item id=\"" + id + "\"/>"));
    const std::string script = i % 10 == 5 ? " available=\"1 + 1 == 2\"" : "";
    Recipe::loadRecipe(fuelLookupBenchView("<recipe id=\"burn_" + id + "\" type=\"fuel\" fuel=\"" +
                                           std::to_string(1 + i % 40) + "\"" + script + "><item id=\"" + id +
                                           "\"/></recipe>"));
  }
  const rt::Ref<orvexfl::IXml> station =
      fuelLookupBenchView("<structure id=\"furnace\" maxFuel=\"100\"><recipe type=\"fuel\"/></structure>");
  const rt::Ref<ItemInfo> item = ItemInfo::_get(rt::String("fuel_item_" + std::to_string(kRecipes - 1)));
  const int32_t fuel = 20, maxFuel = 100;
  const auto canAddItem = [&] { return fuel < maxFuel && CraftingWindow::getFuelForItem(nullptr, station, item) > 0; };

  const int32_t expected = walkedFuel(station, item);
  if (!bench::require(state, expected > 0 && CraftingWindow::getFuelForItem(nullptr, station, item) == expected,
                      "the lookup and the walk disagree"))
    return;
  using Clock = std::chrono::steady_clock;
  constexpr int kWalks = 20;
  const auto walkStart = Clock::now();
  for (int i = 0; i < kWalks; ++i) benchmark::DoNotOptimize(walkedFuel(station, item));
  const double walkUs = std::chrono::duration<double, std::micro>(Clock::now() - walkStart).count() / kWalks;

  int64_t added = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    const bool ok = canAddItem();
    added += ok;
    benchmark::DoNotOptimize(ok);
  }
  const double lookupUs =
      std::chrono::duration<double, std::micro>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  bench::require(state, added == static_cast<int64_t>(state.iterations()), "the item was refused");
  state.counters["goal_us"] = 5;
  state.counters["walk_us"] = walkUs;
  state.counters["lookup_us"] = lookupUs;
  // Goal: 20 or more.
  state.counters["walk_per_lookup"] = lookupUs > 0 ? walkUs / lookupUs : 0;
}
BENCHMARK(BM_FuelCanAddItem)->Unit(benchmark::kMicrosecond);

}  // namespace
