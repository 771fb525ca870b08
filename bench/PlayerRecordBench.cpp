// The player record of a rich player: 300 inventory stacks (plain, worn and
// named), 1,000 seen item ids, stats, skills, hotkeys and looks. Goals:
// writing at most 0.5 ms, reading at most 1.5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "Require.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

rt::Ref<orvexfl::XmlPath> playerRecordBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

// Set by richPlayer and reused by the read benchmark, so every player read into is built from the
// same definition as the one written. It stays null until richPlayer has run.
rt::Ref<mining::PlayerInfo> type;

// Google Benchmark may call a benchmark function several times while settling the iteration count,
// so each call resets the statics first and rebuilds everything. The item definitions have to be
// loaded before the lookups by id further down.
rt::Ref<mining::Player> richPlayer() {
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  for (int i = 0; i < 300; ++i) {
    const std::string id = "item_" + std::to_string(i);
    mining::item::ItemInfo::loadItem(playerRecordBenchView(i % 2 == 0 ? "<item id=\"" + id + "\" durability=\"200\"/>"
                                                                      : "<item id=\"" + id + "\" weight=\"1\"/>"));
  }
  type = rt::make<mining::PlayerInfo>(
      playerRecordBenchView(R"(<player id="hero" health="100" stamina="100" oxygen="100"/>)"));
  auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(0), rt::Dynamic(0));
  for (int i = 0; i < 300; ++i) {
    rt::Ref<mining::item::ItemInfo> def = mining::item::ItemInfo::_get(rt::String("item_" + std::to_string(i)));
    // An even id is added twice, the second time under a name of its own. For i = 298 the first
    // add passes 298 % 150 = 148, which stays below the durability of 200.
    if (i % 2 == 0) {
      p->inventory->addItems(def, 3, i % 150);
      p->inventory->addItems(def, 1, 0, rt::String("&Mine " + std::to_string(i)));
    } else {
      // Counts differ by id: item_1 gets 2, the number the read benchmark checks for.
      p->inventory->addItems(def, i + 1);
    }
  }
  for (int i = 0; i < 1000; ++i) p->seen_items->set(rt::String("seen_" + std::to_string(i)), true);
  for (int i = 0; i < 8; ++i) p->hotkeys->push(rt::String("item_" + std::to_string(i)));
  for (const char* s : {"speed", "attack", "defense", "mining"}) p->stats->get(rt::String(s))->permaBuff(3);
  for (const char* c : {"skin", "eyes", "hair", "shirt"}) p->colors->set(rt::String(c), 0x336699);
  p->offsets->set(rt::String("hair"), rt::make<orvexfl::TileOffset>(rt::String("hair"), 2));
  p->location = rt::String("cave");
  p->entry = rt::String("start");
  return p;
}

// A fresh output for each call keeps the bytes to exactly one record.
rt::Ref<rt::io::Bytes> recordOf(const rt::Ref<mining::Player>& p) {
  auto out = rt::make<rt::io::BytesOutput>();
  p->write(out);
  return out->getBytes();
}

void BM_PlayerRecordWrite(benchmark::State& state) {
  rt::Ref<mining::Player> p = richPlayer();
  // The seen ids alone come to 7,890 characters (10 of 6, 90 of 7 and 900 of 8), just above this
  // bound of 7,000.
  if (!bench::require(state, recordOf(p)->length() > 1000 * 7, "no record was written")) return;
  for (auto _ : state) benchmark::DoNotOptimize(recordOf(p));
  // Only shown beside the measured time; nothing here compares the two.
  state.counters["goal_ms"] = 0.5;
}
BENCHMARK(BM_PlayerRecordWrite)->Unit(benchmark::kMillisecond);

void BM_PlayerRecordRead(benchmark::State& state) {
  // This must come first: richPlayer also fills type and the item definitions used below.
  rt::Ref<rt::io::Bytes> bytes = recordOf(richPlayer());
  {
    // The record reads back the stacks and the seen items.
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(0), rt::Dynamic(0));
    p->read(rt::make<rt::io::BytesInput>(bytes), 81);
    const bool whole = p->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String("item_1"))) == 2 &&
                       p->seen_items->exists(rt::String("seen_999"));
    if (!bench::require(state, whole, "the record did not read back")) return;
  }
  // Each pass needs a new player and a new input, because reading moves the input on. Building
  // both is part of the measured time.
  for (auto _ : state) {
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(0), rt::Dynamic(0));
    p->read(rt::make<rt::io::BytesInput>(bytes), 81);
    benchmark::DoNotOptimize(p);
  }
  state.counters["goal_ms"] = 1.5;
}
BENCHMARK(BM_PlayerRecordRead)->Unit(benchmark::kMillisecond);

}  // namespace
