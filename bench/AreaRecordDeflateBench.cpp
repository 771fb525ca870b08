// A whole area sent to a joining game travels as one deflated record: level
// 8 with its match search bounded (the session's `Server::kDeflateLevel` and
// `kDeflateChain`). Measured: deflating the record of an
// area of 1,000 mined chunks (about 1 MB), against plain level 8 and zlib's
// default level 6 on the same bytes in the same run. Goal: at most 40 ms of
// processor time per record ("deflate_ms"); "plain8_ratio" and "level6_ratio"
// compare it with the two references, "size_ratio" its output with plain 8's.
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>
#include <vector>

#include "mining/network/Server.hpp"
#include "mining/world/Area.hpp"
#include "runtime/String.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

constexpr int32_t kSessionLevel = mining::network::Server::kDeflateLevel;
constexpr int32_t kSessionChain = mining::network::Server::kDeflateChain;

// Cells of a mined landscape: layered ground with ores and caves, so the
// record compresses like a played area rather than like noise or blank rock.
void areaRecordDeflateFill(mining::world::Area& a) {
  for (const char* id : {"dirt", "stone", "grass", "coal", "iron"}) a.addTileIndex(rt::String(id));
  uint32_t seed = 12345;
  for (int32_t cy = -12; cy < 13; ++cy)
    for (int32_t cx = -20; cx < 20; ++cx)
      for (int32_t c = 0; c < 256; ++c) {
        seed = seed * 1664525u + 1013904223u;
        const int32_t y = cy * 16 + (c >> 4);
        int32_t fg = y < -100 ? -1 : y < -90 ? 2 : y < 0 ? 0 : 1;
        if (fg == 1 && (seed >> 24) < 12) fg = 3 + static_cast<int32_t>((seed >> 8) & 1);
        if (fg >= 0 && (seed >> 16 & 0xFF) < 20) fg = -1;  // caves
        const int32_t bg = y < -100 ? -1 : 0;
        a.tiles::TileMap::setTile(cx * 16 + (c & 15), y, -1, (fg & 0xFF) | ((bg & 0xFF) << 8));
      }
}

void BM_AreaRecordDeflate(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto area = rt::make<mining::world::Area>(rt::String());
  areaRecordDeflateFill(*area);
  auto out = rt::make<rt::io::BytesOutput>();
  area->write(out);
  const std::vector<uint8_t>& record = out->data();
  {
    const std::vector<uint8_t> packed = rt::io::Zlib::deflate(record.data(), record.size(), rt::io::Zlib::Format::Zlib, kSessionLevel, kSessionChain);
    const std::vector<uint8_t> back =
        rt::io::Zlib::inflate(packed.data(), packed.size(), rt::io::Zlib::Format::Zlib, record.size());
    if (!bench::require(state, record.size() >= 1000000 && back == record, "the record did not deflate and back")) {
      rt::Trace::setFunction(previous);
      return;
    }
  }
  using rt::io::Zlib;
  double bounded = 0, plain8 = 0, level6 = 0;
  size_t boundedBytes = 0, plainBytes = 0;
  for (auto _ : state) {
    bounded += bench::threadSecondsOf([&] {
      std::vector<uint8_t> p =
          Zlib::deflate(record.data(), record.size(), Zlib::Format::Zlib, kSessionLevel, kSessionChain);
      boundedBytes = p.size();
      benchmark::DoNotOptimize(p);
    });
    plain8 += bench::threadSecondsOf([&] {
      std::vector<uint8_t> p = Zlib::deflate(record.data(), record.size(), Zlib::Format::Zlib, 8);
      plainBytes = p.size();
      benchmark::DoNotOptimize(p);
    });
    level6 += bench::threadSecondsOf(
        [&] { benchmark::DoNotOptimize(Zlib::deflate(record.data(), record.size(), Zlib::Format::Zlib, 6)); });
  }
  const double n = static_cast<double>(state.iterations());
  const double ms = 1000 * bounded / n;
  state.counters["deflate_ms"] = ms;
  state.counters["plain8_ratio"] = plain8 > 0 ? bounded / plain8 : 0;
  state.counters["level6_ratio"] = level6 > 0 ? bounded / level6 : 0;
  state.counters["size_ratio"] = plainBytes > 0 ? static_cast<double>(boundedBytes) / static_cast<double>(plainBytes) : 0;
  state.counters["record_kb"] = static_cast<double>(record.size()) / 1024;
  bench::require(state, ms <= 40, "deflating the area record took more than 40 ms");
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_AreaRecordDeflate)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
