#pragma once
// The main thread's processor time per frame, for "--frame-times PATH": at
// the start of each frame (the stage's "enterFrame") the thread's CPU clock
// (CLOCK_THREAD_CPUTIME_ID) is read, and the time since the previous frame's
// start is one frame's whole work on the main thread: its input, timers and
// posted network work, the game's step and its rendering. Time spent waiting
// (a paced frame's sleep) is not processor time and does not count.
//
// Frames before `from` are not kept, so a measurement can leave out start-up
// and the title screen. The times go into a list reserved ahead for the
// frames expected (it only grows when more come), one number per frame; the
// report is made and written only when asked, at the program's end:
//   frames N          the frames measured
//   median_us M       their median, microseconds (the mean of the two middle
//                     ones for an even count)
//   mean_us M
//   p99_us M          the 99th percentile (nearest rank)
//   max_us M
//   total_ms M        their sum, milliseconds
// With no frame measured every figure is 0.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FrameTimes {
 public:
  struct Summary {
    size_t frames = 0;
    double medianUs = 0, meanUs = 0, p99Us = 0, maxUs = 0, totalMs = 0;
  };

  FrameTimes(int32_t from, size_t expected);

  // At the start of frame `frame`: closes the previous frame's time, when it
  // was one to keep.
  void frameStarts(int32_t frame);
  // Adds one frame's time (nanoseconds) as `frameStarts` does.
  void add(uint64_t nanos) { nanos_.push_back(nanos); }

  const std::vector<uint64_t>& nanos() const { return nanos_; }
  static Summary summarize(std::vector<uint64_t> nanos);
  static std::string format(const Summary& s);
  // Writes the report to `path`: false when it could not be written.
  bool write(const std::string& path) const;
  // The calling thread's processor time in nanoseconds.
  static uint64_t threadNanos();

 private:
  int32_t from_;
  bool started_ = false;
  uint64_t last_ = 0;
  std::vector<uint64_t> nanos_;
};
