/*
 * Turns successive readings of the calling thread's CPU clock into per-frame times and a short
 * text report. frameStarts must stay on one thread, since each time is the difference of two
 * readings of that thread's clock.
 */
#include "Kelvane/FrameTimes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

FrameTimes::FrameTimes(int32_t from, size_t expected) : from_(from) { nanos_.reserve(expected); }

uint64_t FrameTimes::threadNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

void FrameTimes::frameStarts(int32_t frame) {
  if (frame < from_) return;
  const uint64_t now = threadNanos();
  // The first kept start only sets the base: with from_ 10, the start of frame 10 stores nothing
  // and the start of frame 11 stores frame 10's time.
  if (started_) nanos_.push_back(now - last_);
  started_ = true;
  last_ = now;
}

FrameTimes::Summary FrameTimes::summarize(std::vector<uint64_t> nanos) {
  Summary s;
  s.frames = nanos.size();
  if (nanos.empty()) return s;
  std::sort(nanos.begin(), nanos.end());
  const size_t n = nanos.size();
  double total = 0;
  for (uint64_t v : nanos) total += static_cast<double>(v);
  s.medianUs = (n % 2 ? static_cast<double>(nanos[n / 2])
                      : (static_cast<double>(nanos[n / 2 - 1]) + static_cast<double>(nanos[n / 2])) / 2) /
               1e3;
  s.meanUs = total / static_cast<double>(n) / 1e3;
  // For 150 frames, 148.5 rounds up to rank 149, index 148.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
  s.p99Us = static_cast<double>(nanos[std::max<size_t>(rank, 1) - 1]) / 1e3;
  s.maxUs = static_cast<double>(nanos.back()) / 1e3;
  s.totalMs = total / 1e6;
  return s;
}

std::string FrameTimes::format(const Summary& s) {
  char text[256];
  std::snprintf(text, sizeof text, "frames %zu\nmedian_us %.1f\nmean_us %.1f\np99_us %.1f\nmax_us %.1f\ntotal_ms %.1f\n",
                s.frames, s.medianUs, s.meanUs, s.p99Us, s.maxUs, s.totalMs);
  return text;
}

bool FrameTimes::write(const std::string& path) const {
  const std::string text = format(summarize(nanos_));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first so the file is closed even after a short write, and a failure to flush
  // buffered data also gives false.
  return std::fclose(f) == 0 && written;
}
