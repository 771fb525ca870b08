// Reading a web service's reply of the largest size the game takes for a
// service answer (64 KiB): once a reply of very many distinct names (the
// worst case for the record building, none of the names interned), once a
// reply of a few records with repeating names, as a real service sends.
// The sliced cases read the many-named reply a frame's slice at a time
// (orvexfl::FrameJsonReader::SLICE_BYTES) and time one slice: the work the
// title screen adds to a frame while a reply is read.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Require.hpp"
#include "mining/network/CloudTransport.hpp"
#include "orvex/common/Json.hpp"
#include "orvex/common/JsonReader.hpp"
#include "orvexfl/FrameJsonReader.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"

namespace {

constexpr size_t kReply = mining::network::CloudRequest::SMALL_REPLY;

// One object of distinct names up to the reply size.
std::string manyNames() {
  std::string s = "{";
  for (int i = 0; s.size() + 40 < kReply; ++i) s += "\"bench_reply_name_" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  return s + "\"latest\":\"1.2.3\"}";
}

// A list of small records with the same few names up to the reply size.
std::string records() {
  std::string s = "{\"latest\":\"1.2.3\",\"news\":[";
  for (int i = 0; s.size() + 120 < kReply; ++i)
    s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) +
         ",\"title\":\"Patch notes\",\"score\":1.5,\"tags\":[\"a\",\"b\"],\"ok\":true}";
  return s + "]}";
}

void parse(benchmark::State& state, const std::string& text) {
  const rt::String reply(text);
  const rt::Dynamic first = orvex::common::Json::parse(reply);
  auto rec = first.as<rt::Anon>();
  if (!bench::require(state, text.size() <= kReply && rec && rec->has(rt::Atom("latest")), "the reply did not read"))
    return;
  for (auto _ : state) benchmark::DoNotOptimize(orvex::common::Json::parse(reply));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_JsonReplyManyNames(benchmark::State& state) {
  static const std::string text = manyNames();
  parse(state, text);
}
BENCHMARK(BM_JsonReplyManyNames)->Unit(benchmark::kMicrosecond);

void BM_JsonReplyRecords(benchmark::State& state) {
  static const std::string text = records();
  parse(state, text);
}
BENCHMARK(BM_JsonReplyRecords)->Unit(benchmark::kMicrosecond);

// One slice of the worst reply: each iteration reads one slice, starting a
// new reader when the last one ends, so the time per iteration is the time a
// frame spends on the reply.
void sliced(benchmark::State& state, const std::string& text) {
  const rt::String reply(text);
  const size_t slice = static_cast<size_t>(state.range(0));
  orvex::common::JsonReader check(reply);
  while (!check.step(slice)) {}
  auto rec = check.value().as<rt::Anon>();
  if (!bench::require(state, rec && rec->has(rt::Atom("latest")), "the reply did not read in slices")) return;
  auto reader = std::make_unique<orvex::common::JsonReader>(reply);
  int64_t slices = 0;
  for (auto _ : state) {
    if (reader->step(slice)) {
      state.PauseTiming();
      reader = std::make_unique<orvex::common::JsonReader>(reply);
      state.ResumeTiming();
    }
    ++slices;
  }
  state.SetBytesProcessed(slices * static_cast<int64_t>(slice));
  state.counters["slices_per_reply"] = static_cast<double>((text.size() + slice - 1) / slice);
}

void BM_JsonReplySlicedManyNames(benchmark::State& state) {
  static const std::string text = manyNames();
  sliced(state, text);
}
BENCHMARK(BM_JsonReplySlicedManyNames)
    ->Arg(static_cast<int64_t>(orvexfl::FrameJsonReader::SLICE_BYTES))
    ->Arg(4 << 10)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMicrosecond);

void BM_JsonReplySlicedRecords(benchmark::State& state) {
  static const std::string text = records();
  sliced(state, text);
}
BENCHMARK(BM_JsonReplySlicedRecords)
    ->Arg(static_cast<int64_t>(orvexfl::FrameJsonReader::SLICE_BYTES))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
