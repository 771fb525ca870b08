// Threads, message queues, the recursive mutex, and how errors thrown off the
// main thread reach it. Every wait is bounded, so a broken wake-up fails a
// test instead of hanging the run.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/MessageQueue.hpp"
#include "runtime/Mutex.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Thread.hpp"
#include "runtime/Trace.hpp"

using namespace rt;

namespace {

constexpr double kWait = 5.0;  // upper bound for anything expected to happen

// Guards g_traced, since a trace may come from any thread.
std::mutex g_traceMutex;
std::vector<std::string> g_traced;

void captureTrace(const Dynamic& value, const PosInfos&) {
  std::lock_guard<std::mutex> lock(g_traceMutex);
  g_traced.push_back(value.toString().std());
}

class ThreadTest : public ::testing::Test {
 protected:
  // The live count is taken last, after messages and posted closures left by earlier tests are
  // gone. Counting sooner would include objects that vanish later and upset the comparison in
  // TearDown.
  void SetUp() override {
    MainThread::init();
    Thread::current()->queue()->clear();
    MainThread::drain();
    {
      std::lock_guard<std::mutex> lock(g_traceMutex);
      g_traced.clear();
    }
    previousTrace_ = Trace::setFunction(&captureTrace);
    live_ = Object::liveCount();
  }
  // The hook goes first because tests install closures that capture their locals by reference, and
  // those locals no longer exist here. Both queues are then emptied so that the objects they hold
  // are released before the count, and the old trace function returns only after the drain, which
  // may still log.
  void TearDown() override {
    EventDispatcher::criticalError = nullptr;
    MainThread::drain();
    Thread::current()->queue()->clear();
    Trace::setFunction(previousTrace_);
    EXPECT_EQ(Object::liveCount(), live_) << "objects leaked";
  }
  // Returns a copy made under the lock, so callers can read it without holding the mutex.
  static std::vector<std::string> traced() {
    std::lock_guard<std::mutex> lock(g_traceMutex);
    return g_traced;
  }

  TraceFn previousTrace_ = nullptr;
  int64_t live_ = 0;
};

// Wraps a plain closure as the native function that Thread::create takes. The body is copied into
// it, so captured Refs stay alive with the function, but captured references need their targets to
// outlive the thread.
Ref<Thread> start(std::function<void()> body) {
  return Thread::create(nativeFunction([body](Args) {
    body();
    return Dynamic();
  }));
}

TEST_F(ThreadTest, MessagesTravelBothWays) {
  // The handle is captured because Thread::current() inside the worker would give the worker
  // itself.
  Ref<Thread> main = Thread::current();
  EXPECT_EQ(Thread::main(), main);
  Ref<Thread> worker = start([main] {
    Dynamic m = Thread::readMessage(true);
    main->sendMessage(callFunction(m, {20}));
  });
  // The function travels as a message: the worker calls it with 20 and sends back 21.
  worker->sendMessage(fn([](int x) { return x + 1; }));
  Dynamic reply = main->queue()->popTimeout(kWait);
  EXPECT_EQ(reply, Dynamic(21));
  // The join comes first, as the worker may still be running for a moment after its reply has
  // arrived.
  ASSERT_TRUE(worker->joinTimeout(kWait));
  EXPECT_FALSE(worker->isAlive());
}

// Null here means that nothing arrived, both for the read that does not wait and for the one that
// runs out of time.
TEST_F(ThreadTest, ReadingAnEmptyQueueWithoutBlockingGivesNull) {
  EXPECT_TRUE(Thread::readMessage(false).isNull());
  EXPECT_TRUE(Thread::current()->queue()->popTimeout(0.001).isNull());
  Thread::current()->sendMessage("x");
  EXPECT_EQ(Thread::readMessage(false), Dynamic("x"));
}

TEST_F(ThreadTest, BlockingReadWakesOnPush) {
  Ref<MessageQueue> q = make<MessageQueue>();
  Ref<MessageQueue> back = make<MessageQueue>();
  Ref<Thread> reader = start([q, back] {
    // This message tells the test that the reader is running, so that it is probably blocked in
    // pop when 7 is pushed. The result is the same if the push comes first.
    back->push("waiting");
    back->push(q->pop(true));
  });
  ASSERT_EQ(back->popTimeout(kWait), Dynamic("waiting"));
  q->push(7);
  EXPECT_EQ(back->popTimeout(kWait), Dynamic(7));
  ASSERT_TRUE(reader->joinTimeout(kWait));
}

TEST_F(ThreadTest, ManyProducersOneConsumer) {
  constexpr int kProducers = 8, kEach = 500;
  Ref<Thread> main = Thread::current();
  std::vector<Ref<Thread>> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.push_back(start([main] {
      for (int i = 1; i <= kEach; ++i) main->sendMessage(i);
    }));
  int64_t count = 0, sum = 0;
  Dynamic m;
  // tryPop reports success separately from the message, and the loop also ends after kWait seconds
  // without one, so lost messages show up as a low count.
  while (count < kProducers * kEach && main->queue()->tryPop(m, kWait)) {
    ++count;
    sum += m.toInt();
  }
  EXPECT_EQ(count, kProducers * kEach);
  // Each producer sends 1 to 500, which sums to 125250, and eight of them give 1002000. The sum
  // catches a lost message hidden by a duplicate, which the count alone would miss.
  EXPECT_EQ(sum, int64_t(kProducers) * kEach * (kEach + 1) / 2);
  for (auto& t : producers) EXPECT_TRUE(t->joinTimeout(kWait));
}

TEST_F(ThreadTest, CurrentMainAndForeignHandles) {
  Ref<Thread> main = Thread::current();
  Ref<MessageQueue> out = make<MessageQueue>();
  // The three pushes arrive in this order, and the checks below rely on it.
  Ref<Thread> worker = start([out, main] {
    Ref<Thread> me = Thread::current();
    out->push(me);
    out->push(Thread::main() == main && !MainThread::isMain());
    // Joining itself would wait forever, so the runtime must throw; the thrown text is passed on
    // as a message.
    try {
      me->join();
      out->push("joined itself");
    } catch (const Throw& t) {
      out->push(t.value());
    }
  });
  EXPECT_EQ(out->popTimeout(kWait), Dynamic(worker));
  EXPECT_EQ(out->popTimeout(kWait), Dynamic(true));
  EXPECT_EQ(out->popTimeout(kWait), Dynamic("A thread cannot join itself"));
  ASSERT_TRUE(worker->joinTimeout(kWait));
  EXPECT_TRUE(MainThread::isMain());

  // A thread the runtime did not start gets a handle that ends with it.
  Ref<Thread> foreign;
  // The thread writes the local without a lock, which is fine because it is read only after
  // t.join().
  std::thread t([&foreign] { foreign = Thread::current(); });
  t.join();
  ASSERT_TRUE(foreign);
  EXPECT_NE(foreign, main);
  EXPECT_FALSE(foreign->isAlive());
  EXPECT_TRUE(foreign->joinTimeout(0));
}

// Values thrown off the main thread reach the hook during drain, on the main thread.
TEST_F(ThreadTest, ThrownValuesReachTheHookOnTheMainThreadDuringDrain) {
  struct Case {
    const char* name;
    bool posted;  // thrown by a closure drain runs, else by a worker body
    // Three of these throw runtime values and one a C++ exception, which is expected to arrive as
    // its what() text.
    std::function<void()> raise;
    Dynamic expected;
  };
  const Case cases[] = {
      {"thrown string", false, [] { throwString("boom"); }, Dynamic("boom")},
      {"thrown int", false, [] { throwValue(42); }, Dynamic(42)},
      {"C++ exception", false, [] { throw std::runtime_error("disk on fire"); }, Dynamic("disk on fire")},
      {"posted closure", true, [] { throwString("late"); }, Dynamic("late")},
  };
  std::vector<Dynamic> seen;
  std::vector<std::thread::id> seenOn;
  // The vectors have no lock because the hook must run on the draining thread; seenOn checks just
  // that.
  EventDispatcher::criticalError = nativeFunction([&](Args a) {
    seen.push_back(arg(a, 0));
    seenOn.push_back(std::this_thread::get_id());
    return Dynamic();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    seenOn.clear();
    std::function<void()> raise = c.raise;
    if (c.posted) {
      MainThread::post(nativeFunction([raise](Args) {
        raise();
        return Dynamic();
      }));
    } else {
      Ref<Thread> w = start(raise);
      // Waiting for the worker to end makes sure its error is queued; otherwise drain could run
      // too early and return 0.
      ASSERT_TRUE(w->joinTimeout(kWait));
    }
    EXPECT_TRUE(seen.empty()) << "delivered before drain";
    // An entry that ends in an error still counts as one handled.
    EXPECT_EQ(MainThread::drain(), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.expected);
    EXPECT_EQ(seenOn[0], std::this_thread::get_id());
  }
  EXPECT_TRUE(traced().empty());
}

TEST_F(ThreadTest, WithoutAHookErrorsAreLoggedAndDrainGoesOn) {
  Ref<Thread> w = start([] { throwString("boom"); });
  ASSERT_TRUE(w->joinTimeout(kWait));
  bool ranAfter = false;
  MainThread::post(nativeFunction([&](Args) {
    ranAfter = true;
    return Dynamic();
  }));
  // The count is 2 for the error and the closure. The worker was joined before the post, so the
  // error comes first and ranAfter shows that drain went on past it.
  EXPECT_EQ(MainThread::drain(), 2);
  EXPECT_TRUE(ranAfter);
  std::vector<std::string> lines = traced();
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 is a prefix test, so the line may go on after the message.
  EXPECT_EQ(lines[0].rfind("Uncaught exception in thread: boom", 0), 0u) << lines[0];
}

TEST_F(ThreadTest, AThrowingHookLeavesDrainAndKeepsTheRestQueued) {
  // The return type is spelled out because the body has no return statement and would otherwise be
  // deduced as void.
  EventDispatcher::criticalError = nativeFunction([](Args a) -> Dynamic { throwValue(arg(a, 0)); });
  int ran = 0;
  MainThread::postError("first");
  MainThread::post(nativeFunction([&](Args) {
    ++ran;
    return Dynamic();
  }));
  // The exception leaves drain with the error entry already taken off, so one closure is still
  // pending and the next drain runs it without meeting the error again.
  EXPECT_THROW(MainThread::drain(), Throw);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(MainThread::pending(), 1);
  EXPECT_EQ(MainThread::drain(), 1);
  EXPECT_EQ(ran, 1);
}

TEST_F(ThreadTest, MutexIsRecursiveAndExcludesOtherThreads) {
  Ref<Mutex> m = make<Mutex>();
  Ref<MessageQueue> out = make<MessageQueue>();
  // The probe needs its own thread, since the owner of a recursive mutex would always get in. It
  // releases what it gets, so the mutex is left as it was found.
  auto probe = [&] {
    Ref<Thread> t = start([m, out] {
      bool got = m->tryAcquire();
      if (got) m->release();
      out->push(got);
    });
    EXPECT_TRUE(t->joinTimeout(kWait));
    return out->popTimeout(kWait);
  };
  m->acquire();
  {
    // The depth goes from 1 to 2 here, to 3 with tryAcquire, back to 2 with release and to 1 at
    // the end of the block. The first probe must therefore still fail, and only the release after
    // it frees the mutex.
    Mutex::Lock again(*m);
    EXPECT_TRUE(m->tryAcquire());
    m->release();
  }
  EXPECT_EQ(probe(), Dynamic(false));
  m->release();
  EXPECT_FALSE(m->heldByCurrentThread());
  EXPECT_EQ(probe(), Dynamic(true));
  // The depth is already 0, so one release too many has to throw.
  EXPECT_THROW(m->release(), Throw);
}

// This is a plain TEST without the fixture, so neither the queue clean-up nor the leak check
// applies.
TEST(ThreadReflection, ClassesAreReachableByName) {
  for (const char* name : {"rt.Thread", "rt.MessageQueue", "rt.Mutex"}) EXPECT_NE(ClassInfo::byName(name), nullptr) << name;

  Dynamic q = ClassInfo::byName("rt.MessageQueue")->create(Args());
  Reflect::callField(q, "push", {"hello"});
  EXPECT_EQ(Reflect::callField(q, "size", {}), Dynamic(1));
  EXPECT_EQ(Reflect::callField(q, "pop", {false}), Dynamic("hello"));

  Dynamic m = ClassInfo::byName("rt.Mutex")->create(Args());
  EXPECT_EQ(Reflect::callField(m, "tryAcquire", {}), Dynamic(true));
  Reflect::callField(m, "release", {});

  Dynamic threadClass = ClassInfo::byName("rt.Thread")->value();
  EXPECT_EQ(Reflect::callField(threadClass, "current", {}), Dynamic(Thread::current()));
  Ref<MessageQueue> done = make<MessageQueue>();
  // The closure holds its own Ref to the queue, so the queue stays valid for as long as the thread
  // can use it.
  Dynamic t = Reflect::callField(threadClass, "create", {nativeFunction([done](Args) {
                                                           done->push(true);
                                                           return Dynamic();
                                                         })});
  EXPECT_EQ(done->popTimeout(kWait), Dynamic(true));
  EXPECT_EQ(Reflect::callField(t, "joinTimeout", {kWait}), Dynamic(true));
}

}  // namespace
