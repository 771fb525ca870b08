// Game-state record throughput: writing and reading a state that holds
// 10,000 kept variables (names "var_0" .. "var_9999"), reported as bytes per
// second (the goal is 80 MiB/s or more each way).
#include <benchmark/benchmark.h>

#include <string>

#include "Require.hpp"
#include "mining/State.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

rt::Ref<mining::State> bigState() {
  auto s = rt::make<mining::State>();
  for (int i = 0; i < 10000; ++i) s->vars->set(rt::String("var_" + std::to_string(i)), i * 7 - 3);
  return s;
}

rt::Ref<rt::io::Bytes> recordOf(const rt::Ref<mining::State>& s) {
  auto out = rt::make<rt::io::BytesOutput>();
  s->write(out);
  return out->getBytes();
}

void BM_StateRecordWrite(benchmark::State& state) {
  auto s = bigState();
  int64_t size = recordOf(s)->length();
  // Every variable's name and value are in the record.
  if (!bench::require(state, size > 10000 * 8, "the state was not written")) return;
  for (auto _ : state) benchmark::DoNotOptimize(recordOf(s));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_StateRecordWrite)->Unit(benchmark::kMicrosecond);

void BM_StateRecordRead(benchmark::State& state) {
  auto bytes = recordOf(bigState());
  {
    auto s = rt::make<mining::State>();
    s->read(rt::make<rt::io::BytesInput>(bytes), mining::State::kRecordVersion);
    if (!bench::require(state, s->vars->get(rt::String("var_9999")) == 9999 * 7 - 3,
                        "the state did not read back"))
      return;
  }
  for (auto _ : state) {
    auto s = rt::make<mining::State>();
    s->read(rt::make<rt::io::BytesInput>(bytes), mining::State::kRecordVersion);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes->length());
}
BENCHMARK(BM_StateRecordRead)->Unit(benchmark::kMicrosecond);

}  // namespace
