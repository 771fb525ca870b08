/*
 * Holds the running timers in one process-wide list and ticks those that have come due. start puts
 * a strong reference in the list, stop and stopAll take it out, and running_ follows that
 * membership. fireDue collects the due timers before ticking them, and tick settles the count,
 * next due time and stopping before it calls any user code, so callbacks may start, stop or reset
 * timers freely.
 */
#include "platform/Timer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Lib.hpp"
#include "runtime/Throw.hpp"

namespace platform {

namespace {

// The running timers, in start order. Lives for the whole run (never
// destroyed, so timers released during static teardown find it).
struct Schedule {
  std::vector<rt::Ref<Timer>> running;
  // Order numbers are not reused, which is how fireDue recognises a timer restarted during a pass.
  uint64_t nextOrder = 1;
};
Schedule& schedule() {
  static auto* s = new Schedule();
  return *s;
}

double cleanDelay(double ms) { return ms >= 0 ? ms : 0; }  // NaN and negatives give 0

}  // namespace

Timer::Timer(double delay, int32_t repeatCount) : repeatCount(repeatCount), delay_(cleanDelay(delay)) {}

Timer::~Timer() = default;

double Timer::set_delay(double ms) {
  delay_ = cleanDelay(ms);
  return delay_;
}

// The count is left alone: a timer that finished 3 of 3 completes again on its next tick unless
// reset comes first.
void Timer::start() {
  if (running_) return;
  running_ = true;
  due_ = static_cast<double>(Lib::getTimer()) + delay_;
  order_ = schedule().nextOrder++;
  schedule().running.push_back(rt::Ref<Timer>(this));
}

void Timer::stop() {
  if (!running_) return;
  running_ = false;
  auto& r = schedule().running;
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].get() == this) {
      rt::Ref<Timer> keep = std::move(r[i]);  // released after the erase, not inside it
      r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void Timer::reset() {
  stop();
  currentCount_ = 0;
}

rt::Ref<Timer> Timer::every(double ms, const rt::Ref<rt::Function>& fn) {
  auto t = rt::make<Timer>(ms);
  t->run = fn;
  t->start();
  return t;
}

void Timer::tick(double nowMs) {
  // stop() may drop the list's reference, and this one keeps the timer alive to the end of the
  // tick.
  rt::Ref<Timer> self(this);
  ++currentCount_;
  due_ += delay_;
  // With a delay of 100 and a due time of 1000, a tick at 1030 gives 1100, but one at 1250 gives
  // 1350.
  if (due_ <= nowMs) due_ = nowMs + delay_;
  // Using >= also ends a timer whose repeatCount was lowered below its count.
  const bool complete = repeatCount > 0 && currentCount_ >= repeatCount;
  if (complete) stop();
  if (run) {
    // Keeps the function alive if the call replaces `run`.
    rt::Ref<rt::Function> fn = run;
    try {
      fn->call({});
    } catch (...) {
      rt::EventDispatcher::throwCriticalError(rt::currentExceptionValue());
    }
  }
  if (hasEventListener(TIMER)) dispatchGuarded(*this, rt::make<rt::Event>(TIMER));
  // `complete` was fixed before the callbacks, so a reset made by one does not withdraw this
  // event.
  if (complete && hasEventListener(TIMER_COMPLETE)) dispatchGuarded(*this, rt::make<rt::Event>(TIMER_COMPLETE));
}

int32_t Timer::fireDue(double nowMs) {
  // Due time and order are copied because ticks change them while the pass is sorted and walked.
  struct Due {
    rt::Ref<Timer> timer;
    double due;
    uint64_t order;
  };
  std::vector<Due> due;
  for (const auto& t : schedule().running)
    if (t->due_ <= nowMs) due.push_back({t, t->due_, t->order_});
  if (due.empty()) return 0;
  std::stable_sort(due.begin(), due.end(),
                   [](const Due& a, const Due& b) { return a.due < b.due || (a.due == b.due && a.order < b.order); });
  int32_t ticks = 0;
  for (const Due& d : due) {
    // Stopped meanwhile, or stopped and started again (a new start order): not this pass.
    if (!d.timer->running_ || d.timer->order_ != d.order) continue;
    d.timer->tick(nowMs);
    ++ticks;
  }
  return ticks;
}

double Timer::nextDue() {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& t : schedule().running) next = std::min(next, t->due_);
  return next;
}

int32_t Timer::runningCount() { return static_cast<int32_t>(schedule().running.size()); }

void Timer::stopAll() {
  // Swapping first means that code run as these references are released sees an already empty
  // schedule.
  std::vector<rt::Ref<Timer>> all;
  all.swap(schedule().running);
  for (const auto& t : all) t->running_ = false;
}

void Timer::shiftClock(double ms) {
  // Going from clock 5000 to 0 takes `ms` = -5000, and a due time of 5100 becomes 100.
  for (const auto& t : schedule().running) t->due_ += ms;
}

}  // namespace platform

RT_REGISTER(platform::Timer, "platform.Timer", rt::EventDispatcher)
void platform::Timer::__reflect(rt::ClassBuilder<Timer>& b) {
  using T = Timer;
  // `delay` goes through its setter, so negative and NaN values are cleaned here too.
  b.ctor<double, int32_t>()
      .field("run", &T::run)
      .property("delay", &T::get_delay, &T::set_delay)
      .field("repeatCount", &T::repeatCount)
      .property("currentCount", &T::get_currentCount, nullptr)
      .property("running", &T::get_running, nullptr)
      .method("start", &T::start)
      .method("stop", &T::stop)
      .method("reset", &T::reset)
      .staticMethod("every", &T::every);
}
