// How often each of 300 recipes can be made from 7 inventories of 300
// stacks joined in a compound inventory (each recipe asks for three items
// spread over the members). Goal: `maxCraft` of all 300 recipes in at most
// 3 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "Require.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/item/Recipe.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

rt::Ref<orvexfl::XmlPath> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

void BM_MaxCraftOverCompound(benchmark::State& state) {
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  for (int i = 0; i < 2100; ++i) mining::item::ItemInfo::loadItem(view("<item id=\"item_" + std::to_string(i) + "\"/>"));
  auto members = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
  for (int m = 0; m < 7; ++m) {
    auto inv = rt::make<mining::item::Inventory>();
    for (int i = 0; i < 300; ++i)
      inv->addItems(mining::item::ItemInfo::_get(rt::String("item_" + std::to_string(m * 300 + i))), 5 + i % 40);
    members->push(inv);
  }
  auto compound = rt::make<mining::item::CompoundInventory>(members);
  std::vector<rt::Ref<mining::item::Recipe>> recipes;
  for (int r = 0; r < 300; ++r) {
    auto recipe = rt::make<mining::item::Recipe>(rt::String("recipe_" + std::to_string(r)));
    for (int k = 0; k < 3; ++k)
      recipe->requires_->push(rt::make<mining::npc::Requirement>(
          rt::String("item"), rt::String(), rt::String("item_" + std::to_string((r * 7 + k * 701) % 2100)), 1 + k,
          false));
    recipes.push_back(recipe);
  }
  int64_t last = 0;
  for (auto _ : state) {
    int64_t total = 0;
    for (const auto& recipe : recipes) total += compound->maxCraft(nullptr, recipe);
    last = total;
    benchmark::DoNotOptimize(total);
  }
  // Every member holds 5 or more of each of its items: every recipe can be made.
  bench::require(state, last >= 300, "the recipes were not counted");
  state.counters["goal_ms"] = 3;
}
BENCHMARK(BM_MaxCraftOverCompound)->Unit(benchmark::kMillisecond);

}  // namespace
