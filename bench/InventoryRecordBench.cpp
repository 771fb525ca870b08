// Inventory records into a player: a 500-stack inventory record (stacks of
// plain counts, worn values and custom names) read into the inventory of a
// player that has 3 storages and a compound inventory over its inventory
// attached, so every stack read reaches their listeners. Goals: the read in
// at most 5 ms; one `addItems` with those listeners at most 20 us.
#include <benchmark/benchmark.h>

#include <string>

#include "Require.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

// Parses the text anew on every call, so it is used only during set-up and never inside a timed
// loop.
rt::Ref<orvexfl::XmlPath> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

// What one benchmark run works on. No benchmark reads `compound`; the reference keeps it alive,
// and with it its place over the player's inventory, while the player is measured.
struct World {
  rt::Ref<mining::Player> player;
  rt::Ref<mining::item::CompoundInventory> compound;
  rt::Ref<rt::io::Bytes> record;
};

// Builds everything from scratch for each benchmark. The static reset comes first because the item
// definitions loaded below are looked up by id later.
World setUp() {
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  for (int i = 0; i < 500; ++i) {
    const std::string id = "item_" + std::to_string(i);
    // Every third definition has a durability. The loop that fills `source` repeats the same `i %
    // 3` test, so the two must change together.
    mining::item::ItemInfo::loadItem(view(i % 3 == 0 ? "<item id=\"" + id + "\" durability=\"100\" weight=\"0.5\"/>"
                                                     : "<item id=\"" + id + "\" weight=\"1\"/>"));
  }
  for (const char* s : {"power", "coins", "fuel"})
    mining::item::ItemInfo::loadItem(view(std::string("<item id=\"cell_") + s + "\" storage=\"" + s + "\" durability=\"50\"/>"));
  World w;
  auto type = rt::make<mining::PlayerInfo>(view(R"(<player id="hero" health="10"/>)"));
  w.player = rt::make<mining::Player>(nullptr, type, rt::Dynamic(0), rt::Dynamic(0));
  // Called for the effect on the player; the returned storage is not kept here.
  for (const char* s : {"power", "coins", "fuel"}) w.player->getStorage(rt::String(s));
  auto members = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
  members->push(w.player->inventory);
  w.compound = rt::make<mining::item::CompoundInventory>(members);
  // A separate inventory makes the record, so the player's own stays unfilled until a benchmark
  // reads into it.
  auto source = rt::make<mining::item::Inventory>();
  for (int i = 0; i < 500; ++i) {
    rt::Ref<mining::item::ItemInfo> def = mining::item::ItemInfo::_get(rt::String("item_" + std::to_string(i)));
    if (i % 3 == 0) {
      // Two worn items and one named item per definition: item_93 gets two of value 3 (93 % 90)
      // and one called "Named 93", three in all.
      source->addItems(def, 2, i % 90);
      source->addItems(def, 1, 0, rt::String("&Named " + std::to_string(i)));
    } else {
      source->addItems(def, 1 + i);
    }
  }
  auto out = rt::make<rt::io::BytesOutput>();
  source->write(out);
  w.record = out->getBytes();
  return w;
}

void BM_InventoryRecordIntoPlayer(benchmark::State& state) {
  World w = setUp();
  for (auto _ : state) {
    // The bytes are shared by all iterations, but each needs a new input that starts at the
    // beginning.
    w.player->inventory->read(rt::make<rt::io::BytesInput>(w.record), 81);
    benchmark::DoNotOptimize(w.player->inventory->weight);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w.record->length());
  // The goal is reported beside the measured time; nothing here compares the two.
  state.counters["goal_ms"] = 5;
  // The stacks of the record are the inventory's: plain counts and worn and named items.
  using mining::item::ItemInfo;
  // item_1 was stored as 1 + 1 and item_3 as 2 + 1. The counts match after many iterations only if
  // each read replaces the earlier contents.
  bench::require(state,
                 w.player->inventory->getItemCount(ItemInfo::_get(rt::String("item_1"))) == 2 &&
                     w.player->inventory->getItemCount(ItemInfo::_get(rt::String("item_3"))) == 3 &&
                     w.player->inventory->weight > 0,
                 "the record was not read into the inventory");
}
BENCHMARK(BM_InventoryRecordIntoPlayer)->Unit(benchmark::kMillisecond);

void BM_AddItemsWithListeners(benchmark::State& state) {
  World w = setUp();
  w.player->inventory->read(rt::make<rt::io::BytesInput>(w.record), 81);
  rt::Ref<mining::item::ItemInfo> def = mining::item::ItemInfo::_get(rt::String("item_7"));
  const int32_t held = w.player->inventory->getItemCount(def);
  // Adds one and takes it back, here from 8 to 9 to 8, since item_7 was stored as 1 + 7.
  const bool added = w.player->inventory->addItems(def, 1) && w.player->inventory->getItemCount(def) == held + 1 &&
                     w.player->inventory->addItems(def, -1) && w.player->inventory->getItemCount(def) == held;
  if (!bench::require(state, added, "the items were not added and taken")) return;
  // Alternating the sign keeps the count at 8 or 9 however many iterations run, so the stack
  // neither grows nor empties. The time reported is the mean of adding and taking.
  int32_t sign = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.player->inventory->addItems(def, sign));
    sign = -sign;
  }
  state.counters["goal_us"] = 20;
}
BENCHMARK(BM_AddItemsWithListeners)->Unit(benchmark::kMicrosecond);

}  // namespace
