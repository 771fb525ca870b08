// The world digest against the area's own save record: an area of 64 x 8
// chunks (1024 x 128 cells, a meadow with its underground), every cell
// holding a front, ore and back tile, listed and hashed by StateDigest with
// one player standing in it, and the same area's tile record written to
// bytes. Each iteration times one of each, one after the other. Goal: the
// digest (listing and hash, counters "list_ms" and "hash_ms") at most 150x
// the record (the counter "ratio"): the digest spells out some 40 bytes of
// text for each 4-byte cell and hashes them, which a soak does once, at a
// frame it chooses, and which must stay within a frame or two for an area
// of this size.
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>
#include <string>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/StateDigest.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/String.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

constexpr int32_t kStateDigestBenchWidth = 64 * 16, kStateDigestBenchHeight = 8 * 16;

void BM_StateDigestVsAreaRecord(benchmark::State& state) {
  auto areas = rt::make<mining::world::Areas>();
  // Made without a definition (none is loaded here), then named.
  auto area = rt::make<mining::world::Area>(rt::String());
  area->id = rt::String("bench_field");
  areas->set(rt::String("bench_field"), area);
  for (const char* id : {"bench_grass", "bench_dirt", "bench_ore", "bench_wall"}) area->addTileIndex(rt::String(id));
  for (int32_t y = 0; y < kStateDigestBenchHeight; ++y)
    for (int32_t x = 0; x < kStateDigestBenchWidth; ++x) {
      area->TileMap::setTile(x, y, 0, (x + y) & 1);
      area->TileMap::setTile(x, y, 1, 2);
      area->TileMap::setTile(x, y, 3, 3);
    }
  auto info = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<player id='bench_hero' health='20' stamina='30'/>")), rt::String("")));
  auto player = rt::make<mining::Player>(nullptr, info, rt::Dynamic(0), rt::Dynamic(0));
  player->set_area(area);
  player->areas = areas;
  const std::vector<mining::StateDigest::NamedPlayer> players = {{rt::String("Bench"), player}};
  std::string digest;
  size_t recordBytes = 0;
  double listTime = 0, hashTime = 0, recordTime = 0;
  std::string listing;
  for (auto _ : state) {
    listTime += bench::threadSecondsOf([&] { listing = mining::StateDigest::list(areas, players, nullptr); });
    hashTime += bench::threadSecondsOf([&] { digest = mining::StateDigest::hash(listing); });
    recordTime += bench::threadSecondsOf([&] {
      auto out = rt::make<rt::io::BytesOutput>();
      area->TileMap::write(out);
      recordBytes = static_cast<size_t>(out->length());
    });
    benchmark::DoNotOptimize(digest);
  }
  const double digestTime = listTime + hashTime;
  state.counters["ratio"] = recordTime > 0 ? digestTime / recordTime : 0;
  state.counters["list_ms"] = listTime * 1e3 / static_cast<double>(state.iterations());
  state.counters["hash_ms"] = hashTime * 1e3 / static_cast<double>(state.iterations());
  state.counters["record_ms"] = recordTime * 1e3 / static_cast<double>(state.iterations());
  bench::require(state, state.counters["ratio"] <= 150.0, "the digest took more than 150x the area's record");
  bench::require(state,
                 digest.size() == 16 &&
                     recordBytes > static_cast<size_t>(kStateDigestBenchWidth) * kStateDigestBenchHeight * 4 &&
                     listing.find("tile 1023 127 bench_grass bench_ore bench_wall") != std::string::npos,
                 "the digest or the record missed cells");
  player->set_area(nullptr);
}
BENCHMARK(BM_StateDigestVsAreaRecord)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
