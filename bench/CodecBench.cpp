// Codec and stream throughput: zlib at the network level (8) over 1 MiB of
// semi-random data, and BytesOutput writing mixed records.
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Zlib.hpp"

using namespace rt;
using namespace rt::io;

namespace {

// Bytes from a small alphabet with runs: compresses about like game state.
Ref<Bytes> semiRandom(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t seed = 12345;
  for (size_t i = 0; i < n;) {
    seed = seed * 1103515245u + 12345u;
    size_t run = 1 + (seed >> 28);
    auto c = static_cast<uint8_t>((seed >> 16) % 40);
    for (size_t k = 0; k < run && i < n; ++k) v[i++] = c;
  }
  return Bytes::ofData(std::move(v));
}

const Ref<Bytes>& mebibyte() {
  static const Ref<Bytes> b = semiRandom(1 << 20);
  return b;
}

void BM_ZlibCompressLevel8(benchmark::State& state) {
  const auto& in = mebibyte();
  Ref<Bytes> packed = Zlib::compress(in, 8);
  if (!bench::require(state, packed && packed->length() > 0 && packed->length() < in->length() &&
                                 Zlib::uncompress(packed)->data() == in->data(),
                      "the data did not compress"))
    return;
  for (auto _ : state) benchmark::DoNotOptimize(Zlib::compress(in, 8));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in->length());
}
BENCHMARK(BM_ZlibCompressLevel8)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
  const auto& in = mebibyte();
  auto packed = Zlib::compress(in, 8);
  Ref<Bytes> unpacked = Zlib::uncompress(packed);
  if (!bench::require(state, unpacked && unpacked->data() == in->data(), "the data did not uncompress")) return;
  for (auto _ : state) benchmark::DoNotOptimize(Zlib::uncompress(packed));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in->length());
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

// 100k records of a u8 tag, an i32, a float, a u16 and a short string.
void BM_BytesOutputMixedRecords(benchmark::State& state) {
  const String names[] = {"stone", "iron ore", "torch", "gr\xC3\xBCn"};
  int32_t written = 0;
  for (auto _ : state) {
    auto out = make<BytesOutput>();
    for (int32_t i = 0; i < 100000; ++i) {
      out->writeByte(i & 0x7F);
      out->writeInt32(i * 7919);
      out->writeFloat(i * 0.5);
      out->writeUInt16(i & 0xFFFF);
      out->writeStr(names[i & 3]);
    }
    benchmark::DoNotOptimize(out->getBytes());
    written = out->length();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
  // Each record is at least its 11 bytes of numbers and a string's length.
  bench::require(state, written >= 100000 * 13, "the records were not written");
}
BENCHMARK(BM_BytesOutputMixedRecords)->Unit(benchmark::kMillisecond);

}  // namespace
