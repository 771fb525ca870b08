#pragma once
// Native stack headroom for the interpreter. Deep script recursion, and deep
// trees of nested calls inside it, must fail with the thrown string
// "Stack overflow" before the thread's native stack runs out, whatever the
// stack size of the thread (worker threads, sanitizer builds with large
// frames). `check` compares the current frame address against a limit
// computed once per thread from the thread's real stack bounds.

#include <cstdint>

namespace ember {

class StackGuard {
 public:
  // True while more than the reserve is left below the current frame.
  static bool ok() noexcept {
    const char* lim = t_limit;
    if (!lim) lim = t_limit = computeLimit();
    return static_cast<const char*>(__builtin_frame_address(0)) > lim;
  }
  // Bytes kept free below the deepest frame the interpreter enters.
  static constexpr uintptr_t kReserve = 512 * 1024;

 private:
  // The lowest frame address allowed on this thread (1 when the bounds are
  // unknown); null until computed.
  static inline thread_local const char* t_limit = nullptr;
  static const char* computeLimit() noexcept;
};

}  // namespace ember
