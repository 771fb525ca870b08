/*
 * Checks message passing between the main thread and a worker, and where a value thrown by thread
 * code ends up. On a worker it waits for the main thread to drain its queue; on the main thread it
 * goes straight to the hook, or on to the caller if no hook is set. The hook is shared static
 * state, so the fixture clears it after each test.
 */
#include "orvex/common/Thread.hpp"

#include <gtest/gtest.h>

#include "runtime/EventDispatcher.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Throw.hpp"

using OrvexThread = orvex::common::Thread;

class CommonThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::MainThread::init();
    // Runs work still queued for the main thread before a test installs its hook.
    rt::MainThread::drain();
  }
  // The hooks capture locals of a test by reference, so none may outlive it.
  void TearDown() override { rt::EventDispatcher::criticalError = nullptr; }
};

TEST_F(CommonThreadTest, ReadMessageWithoutBlockingGivesNullAtOnce) {
  EXPECT_TRUE(OrvexThread::readMessage(false).isNull());
}

TEST_F(CommonThreadTest, MessagesBothWays) {
  rt::Ref<rt::Thread> main = rt::Thread::current();
  rt::Ref<rt::Thread> worker = OrvexThread::create(rt::fn([main]() {
    rt::Dynamic m = OrvexThread::readMessage();  // blocks until the main thread posts
    main->sendMessage(m.toInt() * 2);
  }));
  worker->sendMessage(21);
  EXPECT_EQ(OrvexThread::readMessage(true).toInt(), 42);
  worker->join();
}

// A worker's uncaught value reaches the critical-error hook on the main
// thread, at the next drain.
TEST_F(CommonThreadTest, WorkerErrorGoesToHookOnMainThread) {
  rt::Dynamic seen;
  bool onMain = false;
  rt::EventDispatcher::criticalError = rt::fn([&](rt::Dynamic v) {
    seen = v;
    onMain = rt::MainThread::isMain();
  });
  OrvexThread::create(rt::fn([]() { rt::throwString("worker broke"); }))->join();
  // join() has returned, yet the hook has not run: delivery waits for drain().
  EXPECT_TRUE(seen.isNull());
  rt::MainThread::drain();
  EXPECT_EQ(seen, rt::Dynamic("worker broke"));
  EXPECT_TRUE(onMain);
}

TEST_F(CommonThreadTest, WrapOnMainThreadUsesHookOrThrowsOn) {
  auto broken = rt::fn([]() { rt::throwString("main broke"); });
  EXPECT_THROW(OrvexThread::wrap(broken), rt::Throw);  // no hook: thrown on
  rt::Dynamic seen;
  rt::EventDispatcher::criticalError = rt::fn([&](rt::Dynamic v) { seen = v; });
  OrvexThread::wrap(broken);
  EXPECT_EQ(seen, rt::Dynamic("main broke"));
}
