#pragma once
// A tap on a GL function table: while a GLTap lives, every entry of the table
// goes through a trampoline that counts the call, times it and, when
// `recording` is on, keeps its name and arguments; then it calls the entry
// the table held before. The destructor puts the original entries back.
//
// Tests use it to check the order and the state of GL calls a display
// object makes (the table of a GLRenderer: `GLRenderer::glTable()`);
// benchmarks use it to tell the time spent inside the GL entry points from
// the CPU time of the frame. One tap at a time.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/GL.hpp"

namespace platform::render {

class GLTap {
 public:
  // One recorded call: the GL name without the prefix ("blendFunc") and
  // its arguments as numbers (pointers as 0).
  struct Call {
    const char* name;
    std::vector<double> args;
  };

  explicit GLTap(GL& table);
  ~GLTap();
  GLTap(const GLTap&) = delete;
  GLTap& operator=(const GLTap&) = delete;

  // Keep every call in `calls` (off: only count and time them).
  bool recording = true;
  std::vector<Call> calls;
  // Calls through the table and the time spent inside them.
  int64_t count = 0;
  std::chrono::nanoseconds inside{0};
  // drawArrays and drawElements calls.
  int64_t drawCalls = 0;

  void reset();
  // The names of the recorded calls, in order.
  std::vector<std::string> names() const;
  // Indices of the recorded calls of one name.
  std::vector<size_t> find(const char* name) const;

  // The tap in force (null when none).
  static GLTap* active();

  // The trampolines' side: called around each forwarded call.
  void __enter(const char* name, std::vector<double>&& args);
  void __leave(std::chrono::steady_clock::time_point start);

 private:
  GL& table_;
  GL saved_;
};

}  // namespace platform::render
