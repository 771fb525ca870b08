#pragma once
// The one clock of the network transport: channels (sends, resends, the
// round trip), peers (polling limits, silence time-outs), the network threads
// and the choice rule all read it. It is the wall clock in seconds with
// millisecond resolution, unless a test has set a source of its own, so that
// resend, latency and time-out tests step time instead of sleeping.
//
// Any thread may read it; a host thread and a client thread in one test
// process see the same source. Setting a source is for tests, before the
// threads that read it start (or while they wait).

#include <atomic>

namespace orvex::network {

class NetworkClock {
 public:
  using Source = double (*)();

  // Seconds, rounded down to the millisecond.
  static double now();
  // The wall clock alone, whatever source is set.
  static double wall();
  // Makes `source` the clock; nullptr puts the wall clock back.
  static void setSource(Source source);

  // A stepped clock for tests: while installed, now() reads the time set
  // here (starting at 1000 s) and moves only when told.
  class Stepped {
   public:
    Stepped();
    ~Stepped();
    Stepped(const Stepped&) = delete;
    Stepped& operator=(const Stepped&) = delete;
    void set(double seconds);
    void advance(double seconds);
    double time() const;
  };

 private:
  static std::atomic<Source> source_;
};

}  // namespace orvex::network
