#pragma once
// A repeating timer driven by the application's main loop: every `delay`
// milliseconds it calls `run` (when set) and then sends a "timer" event;
// after `repeatCount` ticks (0: never) it stops and sends "timerComplete".
//
// Timing follows the program clock (Lib::getTimer), so a manual clock in
// tests and fixed-clock runs drives timers exactly. The loop calls fireDue
// between frames (and while it sleeps to the frame budget):
//  - a started timer is first due `delay` ms after start; each tick moves
//    the due time on by `delay`; a timer that fell behind (a long frame) is
//    due again `delay` ms after now instead of catching up in a burst, so it
//    ticks at most once per fireDue;
//  - the timers due at one fireDue tick in order of due time, ties in the
//    order they were started; a timer stopped by an earlier tick of the same
//    pass does not tick; one started during the pass waits for a later one;
//  - a delay below 0 (or NaN) counts as 0: such a timer ticks on every pass.
// What `run` or a listener throws goes to the critical-error hook
// (EventDispatcher::criticalError; without a hook it leaves fireDue, the
// timer already rescheduled).
//
// A running timer is kept alive by the loop until it stops, like a thread:
// its owner may drop it, but whatever `run` holds stays alive with it until
// `stop`. Main thread only.

#include <cstdint>

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"

namespace platform {

class Timer : public rt::EventDispatcher {
 public:
  RT_CLASS(Timer)

  static inline const rt::Atom TIMER{"timer"};
  static inline const rt::Atom TIMER_COMPLETE{"timerComplete"};

  explicit Timer(double delay = 0, int32_t repeatCount = 0);
  explicit Timer(rt::EmptyTag) {}
  ~Timer() override;

  // Called with no arguments on each tick, before the "timer" event.
  rt::Ref<rt::Function> run;

  double get_delay() const { return delay_; }
  // A running timer keeps its due time; the new delay applies from its next tick.
  double set_delay(double ms);
  int32_t repeatCount = 0;
  int32_t get_currentCount() const { return currentCount_; }
  bool get_running() const { return running_; }

  // Starts (does nothing while running); the first tick is `delay` ms from now.
  void start();
  // Stops; the count stays. Does nothing when stopped.
  void stop();
  // Stops and sets the count back to 0.
  void reset();

  // A started timer calling `fn` every `ms` milliseconds.
  static rt::Ref<Timer> every(double ms, const rt::Ref<rt::Function>& fn);

  // --- the main loop ----------------------------------------------------------
  // Ticks every timer due at `nowMs` (program clock) once; returns the number of ticks.
  static int32_t fireDue(double nowMs);
  // The earliest due time of the running timers; +infinity when none runs.
  static double nextDue();
  static int32_t runningCount();
  // Stops every running timer (application shutdown, tests).
  static void stopAll();
  // Moves every due time by `ms`: the program clock was set to a new
  // reading (a fixed clock replacing the system's), and the timers keep
  // their distance to their next tick.
  static void shiftClock(double ms);

 private:
  void tick(double nowMs);

  double delay_ = 0;
  int32_t currentCount_ = 0;
  bool running_ = false;
  double due_ = 0;
  uint64_t order_ = 0;  // start order, breaks ties between equal due times
};

}  // namespace platform
