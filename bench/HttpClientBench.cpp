// The web client reading a reply of 200,000 one-byte chunks from a loopback
// server (goal: under 100 ms, far inside the 10 s a request to the game's
// services may take; the body's buffer grows geometrically, so the copy is
// linear in the body), and a reply without framing up to 64 MiB.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/net/HttpClient.hpp"
#include "platform/net/LoopbackServer.hpp"

namespace {

std::string chunkedReply(size_t chunks) {
  std::string raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  raw.reserve(raw.size() + 6 * chunks + 5);
  for (size_t i = 0; i < chunks; ++i) raw += "1\r\nx\r\n";
  return raw + "0\r\n\r\n";
}

void run(benchmark::State& state, const std::string& raw, size_t expected) {
  for (auto _ : state) {
    testnet::LoopbackServer server(testnet::reply(raw));
    platform::net::HttpClient::Request r;
    r.url = server.url();
    r.totalTimeout = 10;
    platform::net::HttpResponse resp = platform::net::HttpClient::send(r);
    if (resp.body.size() != expected) state.SkipWithError("short body");
    benchmark::DoNotOptimize(resp.body.data());
  }
}

void BM_HttpOneByteChunks(benchmark::State& state) {
  static const std::string raw = chunkedReply(200000);
  run(state, raw, 200000);
}
BENCHMARK(BM_HttpOneByteChunks)->Unit(benchmark::kMillisecond);

void BM_HttpUnframedBody(benchmark::State& state) {
  static const std::string raw = "HTTP/1.0 200 OK\r\n\r\n" + std::string(size_t(64) << 20, 'b');
  run(state, raw, size_t(64) << 20);
}
BENCHMARK(BM_HttpUnframedBody)->Unit(benchmark::kMillisecond);

}  // namespace
