/*
 * Gives the transport its time in seconds through one atomic function pointer, where null means
 * the wall clock. Stepped installs a function that reads a single process-wide value, so Stepped
 * objects share one time.
 */
#include "orvex/network/NetworkClock.hpp"

#include <chrono>
#include <cmath>

namespace orvex::network {

namespace {
std::atomic<double> steppedTime{1000.0};
double readStepped() { return steppedTime.load(std::memory_order_relaxed); }
}  // namespace

std::atomic<NetworkClock::Source> NetworkClock::source_{nullptr};

double NetworkClock::wall() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<double>(ms) / 1000.0;
}

double NetworkClock::now() {
  Source s = source_.load(std::memory_order_acquire);
  if (!s) return wall();
  // Cuts a source's reading to whole milliseconds, as wall() does: 1000.2567 becomes 1000.256.
  return std::floor(s() * 1000.0) / 1000.0;
}

void NetworkClock::setSource(Source source) { source_.store(source, std::memory_order_release); }

NetworkClock::Stepped::Stepped() {
  // Reset before the release store in setSource, so a thread whose acquire load finds the stepped
  // source also finds this value.
  steppedTime.store(1000.0, std::memory_order_relaxed);
  setSource(&readStepped);
}
NetworkClock::Stepped::~Stepped() { setSource(nullptr); }
void NetworkClock::Stepped::set(double seconds) { steppedTime.store(seconds, std::memory_order_relaxed); }
void NetworkClock::Stepped::advance(double seconds) {
  steppedTime.store(steppedTime.load(std::memory_order_relaxed) + seconds, std::memory_order_relaxed);
}
double NetworkClock::Stepped::time() const { return steppedTime.load(std::memory_order_relaxed); }

}  // namespace orvex::network
