// Listing a dropped mod archive. A hostile archive of 1,000 directory
// records that all name one stored 4 MB entry is refused at its second
// record (goal: under 1 ms; read record by record it was gigabytes of
// copies), and a directory of 65,534 tiny entries, about the most a listing
// takes, is listed without reading any contents (goal: under 200 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/ZipArchive.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

namespace {

void put(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}

// Stored entries: a local header per distinct offset in `at`, a directory
// record per name pointing at at[i], all claiming `size` bytes.
std::string archive(const std::vector<std::string>& names, const std::vector<uint32_t>& at, uint32_t size,
                    std::string body) {
  std::string dir;
  for (size_t i = 0; i < names.size(); ++i) {
    put(dir, 0x02014b50, 4);
    put(dir, (3 << 8) | 20, 2), put(dir, 20, 2), put(dir, 0, 2), put(dir, 0, 2);
    put(dir, 0, 4), put(dir, 0, 4), put(dir, size, 4), put(dir, size, 4);
    put(dir, static_cast<uint32_t>(names[i].size()), 2), put(dir, 0, 4), put(dir, 0, 4);
    put(dir, 0100644u << 16, 4), put(dir, at[i], 4);
    dir += names[i];
  }
  const uint32_t start = static_cast<uint32_t>(body.size());
  body += dir;
  put(body, 0x06054b50, 4), put(body, 0, 4);
  put(body, static_cast<uint32_t>(names.size()), 2), put(body, static_cast<uint32_t>(names.size()), 2);
  put(body, static_cast<uint32_t>(dir.size()), 4), put(body, start, 4), put(body, 0, 2);
  return body;
}

std::string localHeader(const std::string& name, uint32_t size) {
  std::string b;
  put(b, 0x04034b50, 4), put(b, 20, 2), put(b, 0, 2), put(b, 0, 2), put(b, 0, 4), put(b, 0, 4);
  put(b, size, 4), put(b, size, 4), put(b, static_cast<uint32_t>(name.size()), 2), put(b, 0, 2);
  return b + name;
}

rt::Ref<rt::io::Bytes> bytesOf(const std::string& s) {
  return rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void BM_ZipSharedRecordsRefused(benchmark::State& state) {
  static const rt::Ref<rt::io::Bytes> bytes = [] {
    const uint32_t size = 4u << 20;
    std::vector<std::string> names(1000);
    char name[24];
    for (size_t i = 0; i < names.size(); ++i) {
      std::snprintf(name, sizeof name, "f%06zu", i);
      names[i] = name;
    }
    std::string body = localHeader(names[0], size);
    body.resize(body.size() + size, ' ');
    return bytesOf(archive(names, std::vector<uint32_t>(names.size(), 0), size, body));
  }();
  auto refused = [] {
    try {
      mining::Main::readZip(bytes);
    } catch (const rt::Throw&) {
      return true;
    }
    return false;
  };
  if (!bench::require(state, refused(), "the shared records were not refused")) return;
  for (auto _ : state) benchmark::DoNotOptimize(refused());
}
BENCHMARK(BM_ZipSharedRecordsRefused)->Unit(benchmark::kMicrosecond);

// The most entries a plain end record counts (65,535 reads as "unknown").
constexpr size_t kEntries = 65534;

void BM_ZipListLargestDirectory(benchmark::State& state) {
  static const rt::Ref<rt::io::Bytes> bytes = [] {
    const size_t n = kEntries;
    std::vector<std::string> names(n);
    std::vector<uint32_t> at(n);
    std::string body;
    char name[48];
    for (size_t i = 0; i < n; ++i) {
      std::snprintf(name, sizeof name, "d%zu/f%zu", i % 64, i);
      names[i] = name;
      at[i] = static_cast<uint32_t>(body.size());
      body += localHeader(names[i], 0);
    }
    return bytesOf(archive(names, at, 0, body));
  }();
  if (!bench::require(state, mining::Main::readZip(bytes)->length() == static_cast<int32_t>(kEntries),
                      "not listed whole"))
    return;
  for (auto _ : state) benchmark::DoNotOptimize(mining::Main::readZip(bytes));
}
BENCHMARK(BM_ZipListLargestDirectory)->Unit(benchmark::kMillisecond);

}  // namespace
