// Repeating timers on the program clock: order of ticks, repeat counts,
// stopping during a pass, no catch-up bursts, and errors to the hook.
#include <gtest/gtest.h>

#include <string>

#include "platform/Lib.hpp"
#include "platform/Timer.hpp"
#include "runtime/Function.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

using platform::Lib;
using platform::Timer;
using rt::Ref;

namespace {

// Runs on a clock that moves only when told to, so due times are exact and no test has to sleep.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { Lib::useManualTime(0); }
  void TearDown() override {
    // Running timers are kept alive outside the tests, so one left over would tick in the next
    // test. The hook is cleared too, since it refers to locals of the test that set it.
    Timer::stopAll();
    Lib::useSystemTime();
    rt::EventDispatcher::criticalError = nullptr;
  }
  // Moves the clock 1 ms at a time up to `ms`, firing due timers at each step.
  void runTo(int ms) {
    // Steps of 1 ms meet each due time exactly; one long step would make late ticks instead.
    // Nothing happens when the clock is already at `ms`.
    while (Lib::getTimer() < ms) {
      Lib::advanceTime(1);
      Timer::fireDue(Lib::getTimer());
    }
  }
  // A repeat count of 0 ticks until the timer is stopped.
  Ref<Timer> named(const std::string& name, double delay, int32_t repeat = 0) {
    auto t = rt::make<Timer>(delay, repeat);
    t->run = rt::fn([this, name] { log += name + "@" + std::to_string(Lib::getTimer()) + " "; });
    return t;
  }
  std::string log;
};

TEST_F(TimerTest, TicksInOrderOfDueTime) {
  auto a = named("a", 5);
  auto b = named("b", 7);
  a->start();
  b->start();
  runTo(21);
  EXPECT_EQ(log, "a@5 b@7 a@10 b@14 a@15 a@20 b@21 ");
  EXPECT_EQ(a->get_currentCount(), 4);
  EXPECT_TRUE(a->get_running());
}

TEST_F(TimerTest, EqualDueTimesTickInStartOrder) {
  // Made in the opposite order to the one they are started in, so the result shows that starting
  // decides.
  auto second = named("second", 10);
  auto first = named("first", 10);
  first->start();
  second->start();
  Lib::advanceTime(10);
  EXPECT_EQ(Timer::fireDue(Lib::getTimer()), 2);
  EXPECT_EQ(log, "first@10 second@10 ");
}

TEST_F(TimerTest, RepeatCountStopsAndCompletes) {
  auto t = named("t", 4, 2);
  int completes = 0;
  t->addEventListener(Timer::TIMER_COMPLETE, rt::fn([&](Ref<rt::Event>) { ++completes; }));
  t->start();
  runTo(20);
  EXPECT_EQ(log, "t@4 t@8 ");
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->get_running());
  // A finished timer has also left the list of running ones, without a call to stop.
  EXPECT_EQ(Timer::runningCount(), 0);
}

TEST_F(TimerTest, ALateLoopTicksOnceAndKeepsTheInterval) {
  auto t = named("t", 10);
  t->start();
  Lib::advanceTime(35);
  EXPECT_EQ(Timer::fireDue(Lib::getTimer()), 1);
  EXPECT_EQ(Timer::fireDue(Lib::getTimer()), 0);
  // The next tick is counted from the late one, 35 + 10. The ticks missed at 10, 20 and 30 are
  // dropped, not made up.
  EXPECT_EQ(Timer::nextDue(), 45);
  runTo(45);
  EXPECT_EQ(log, "t@35 t@45 ");
}

TEST_F(TimerTest, ATimerStoppedByAnEarlierTickDoesNotTick) {
  auto b = named("b", 10);
  auto a = rt::make<Timer>(10);
  a->run = rt::fn([&] {
    log += "a ";
    // Both are due at 10 in the same pass, so fireDue has to look again at whether b still runs
    // when its turn comes.
    b->stop();
  });
  a->start();
  b->start();
  runTo(10);
  EXPECT_EQ(log, "a ");
  EXPECT_FALSE(b->get_running());
}

TEST_F(TimerTest, ARunningTimerStaysAliveUntilStopped) {
  int ticks = 0;
  rt::WeakRef<Timer> weak;
  {
    // The test's only strong reference ends with this block; from there on just the running state
    // keeps the timer alive.
    Ref<Timer> t = Timer::every(10, rt::fn([&] { ++ticks; }));
    weak = rt::WeakRef<Timer>(t.get());
  }
  runTo(30);
  EXPECT_EQ(ticks, 3);
  ASSERT_TRUE(weak.lock());
  weak.lock()->stop();
  EXPECT_FALSE(weak.lock());
}

TEST_F(TimerTest, ErrorsGoToTheCriticalHookAndTimersGoOn) {
  std::string caught;
  rt::EventDispatcher::criticalError = rt::fn([&](rt::Dynamic v) { caught += v.toString().std() + ";"; });
  auto bad = rt::make<Timer>(5);
  bad->run = rt::fn([] { rt::throwString("broken"); });
  auto badListener = rt::make<Timer>(5);
  badListener->addEventListener(Timer::TIMER, rt::fn([](Ref<rt::Event>) { rt::throwString("listener"); }));
  auto good = named("good", 5);
  bad->start();
  badListener->start();
  good->start();
  runTo(10);
  // Both failing timers come before the good one in each pass, at 5 and at 10, and neither keeps
  // it from ticking.
  EXPECT_EQ(caught, "broken;listener;broken;listener;");
  EXPECT_EQ(log, "good@5 good@10 ");
}

TEST_F(TimerTest, WithoutAHookTheErrorLeavesFireDueWithTheTimerRescheduled) {
  auto bad = rt::make<Timer>(5);
  bad->run = rt::fn([] { rt::throwString("broken"); });
  bad->start();
  Lib::advanceTime(5);
  EXPECT_THROW(Timer::fireDue(Lib::getTimer()), rt::Throw);
  // The count and the next due time, 5 + 5, are set before the callback runs. Otherwise a throwing
  // timer would stay due and fail again at once.
  EXPECT_EQ(Timer::nextDue(), 10);
  EXPECT_EQ(bad->get_currentCount(), 1);
}

TEST_F(TimerTest, ReflectedTimerStartsByName) {
  auto ci = rt::ClassInfo::byName("platform.Timer");
  ASSERT_NE(ci, nullptr);
  // Only the delay is passed; the repeat count takes its default, giving ticks at 3, 6 and 9.
  rt::Dynamic args[] = {rt::Dynamic(3.0)};
  auto t = rt::cast<Timer>(ci->create(args));
  int ticks = 0;
  t->run = rt::fn([&] { ++ticks; });
  rt::Reflect::callField(rt::Dynamic(t), "start", {});
  runTo(9);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(rt::Reflect::getProperty(rt::Dynamic(t), "currentCount").toInt(), 3);
}

}  // namespace
