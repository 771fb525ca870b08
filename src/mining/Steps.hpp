#pragma once
// A read that can stop between its records and go on later: a coroutine
// returning `Steps` pauses with `co_yield Steps::pause` and runs another one
// to its end with `co_await` (the other's pauses pause both). `step()` runs
// the read to its next pause (true) or to its end (false, rethrowing what it
// threw); `runWhole()` runs it to its end at once, which is how the game's
// ordinary loads use the same code. Nothing runs before the first step.
//
// A read that pauses across frames must not keep a scope over the game's
// live state open at a pause (the caller that drives it swaps that state in
// for each step, see mining::main::SaveCheck). Arguments are taken by value:
// a coroutine keeps references to its callers' objects past their return.

#include <coroutine>
#include <exception>
#include <utility>

// Marks a function that is a Steps coroutine, at its definition. Clang 14
// cannot lay out the function-type sanitizer's prologue on a coroutine's
// split parts when coverage instrumentation is on too (the fuzz build fails
// with "Cannot represent a difference across sections"), so that one check
// is left out of these functions; they are entered only through their handle.
#if defined(__clang__)
#define MINING_STEPS __attribute__((no_sanitize("function")))
#else
#define MINING_STEPS
#endif

namespace mining {

class Steps {
 public:
  struct Pause {};
  static constexpr Pause pause{};

  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    std::exception_ptr error;
    Handle awaiting;      // the read that waits for this one to end
    Handle* innermost = nullptr;  // where the outermost read keeps the one that runs
    Handle running;       // (the outermost read's own place for it)

    Steps get_return_object() { return Steps(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Ending {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        promise_type& p = h.promise();
        if (!p.awaiting) return std::noop_coroutine();
        *p.innermost = p.awaiting;
        return p.awaiting;
      }
      void await_resume() noexcept {}
    };
    Ending final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(Pause) noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Steps(Steps&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Steps& operator=(Steps&& other) noexcept {
    if (this != &other) {
      if (h_) h_.destroy();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  Steps(const Steps&) = delete;
  Steps& operator=(const Steps&) = delete;
  ~Steps() {
    if (h_) h_.destroy();
  }

  // Runs to the next pause (true) or the end (false); what the read threw
  // leaves here. Asked after the end, false again.
  bool step() {
    if (!h_ || h_.done()) return false;
    promise_type& p = h_.promise();
    if (!p.innermost) {
      p.running = h_;
      p.innermost = &p.running;
    }
    p.running.resume();
    if (!h_.done()) return true;
    if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
    return false;
  }
  void runWhole() {
    while (step()) {
    }
  }
  bool done() const { return !h_ || h_.done(); }

  // `co_await` inside another read: runs this one to its end (its pauses
  // pause the outer one too) and rethrows what it threw.
  struct Awaiter {
    Handle inner;
    bool await_ready() const noexcept { return !inner || inner.done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept {
      promise_type& in = inner.promise();
      in.awaiting = outer;
      in.innermost = outer.promise().innermost;
      *in.innermost = inner;
      return inner;
    }
    void await_resume() {
      if (inner && inner.promise().error) std::rethrow_exception(std::exchange(inner.promise().error, nullptr));
    }
  };
  Awaiter operator co_await() const& noexcept { return Awaiter{h_}; }

 private:
  explicit Steps(Handle h) : h_(h) {}
  Handle h_;
};

}  // namespace mining
