#pragma once
// Processor time of the calling thread, for benchmarks that judge a ratio of
// two kinds of work in one run: time spent waiting for a processor on a busy
// machine would blur the ratio, work done does not.

#include <ctime>

namespace bench {

// Seconds of processor time this thread has used.
inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The processor seconds one call of f takes.
template <class F>
double threadSecondsOf(F&& f) {
  const double t0 = threadSeconds();
  f();
  return threadSeconds() - t0;
}

}  // namespace bench
