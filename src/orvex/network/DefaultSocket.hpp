#pragma once
// The traffic counters of the network transport, which is not built yet: the
// number of bytes sent (`__bytes_up`) and received (`__bytes_down`) since
// they were last taken, and the last measured round trip in milliseconds
// (`__latency`, 0 at start).
//
// Every socket send adds what it sent, every read what it received, on
// whatever thread runs the sockets; the debug overlay takes both counters
// once per frame on the main thread. `take` reads and resets a counter in
// one atomic exchange, so bytes added between a separate read and reset are
// never lost.
//
// Scripts reach the three by name as static fields of
// "com.tamsinvoll.orvex.network.DefaultSocket" (reading, writing; a write
// stores the converted value). Resetting the statics sets all three to 0.

#include <atomic>
#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace orvex::network {

class DefaultSocket : public rt::Object {
 public:
  RT_CLASS(DefaultSocket)

  static std::atomic<int64_t> __bytes_up;
  static std::atomic<int64_t> __bytes_down;
  static std::atomic<double> __latency;

  // Any thread.
  static void addBytesUp(int64_t n) { __bytes_up.fetch_add(n, std::memory_order_relaxed); }
  static void addBytesDown(int64_t n) { __bytes_down.fetch_add(n, std::memory_order_relaxed); }
  static void setLatency(double ms) { __latency.store(ms, std::memory_order_relaxed); }
  // The counter's value, leaving 0 in its place (one exchange).
  static int64_t take(std::atomic<int64_t>& counter) { return counter.exchange(0, std::memory_order_relaxed); }
  static int64_t takeBytesUp() { return take(__bytes_up); }
  static int64_t takeBytesDown() { return take(__bytes_down); }
  static double latency() { return __latency.load(std::memory_order_relaxed); }

 private:
  DefaultSocket() = default;
};

}  // namespace orvex::network
