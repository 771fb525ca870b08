#include "runtime/Thread.hpp"

#include <chrono>
#include <cmath>

#include "runtime/ClassBuilder.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Throw.hpp"

namespace rt {

namespace {
constexpr double kMaxWaitSeconds = 1e7;  // keeps deadline arithmetic in range

std::chrono::steady_clock::duration toDuration(double seconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::fmin(seconds, kMaxWaitSeconds)));
}
}  // namespace

// The calling thread's handle. For a thread started outside the runtime it
// is created on first use and ends (isAlive false, queue emptied) when the
// thread exits; threads started by create set and clear it themselves.
struct Thread::CurrentSlot {
  Ref<Thread> handle;
  ~CurrentSlot() {
    if (handle) {
      Ref<Thread> h = std::move(handle);
      h->finish();
    }
  }
};

Thread::CurrentSlot& Thread::slot() {
  thread_local CurrentSlot s;
  return s;
}

Thread::Thread(Private) : queue_(make<MessageQueue>()) {}

Thread::~Thread() {
  // Only reached once the body has ended (a running thread holds its own
  // handle), possibly on that very thread, which cannot join itself.
  if (native_.joinable()) native_.detach();
}

Ref<Thread> Thread::create(Ref<Function> body) {
  if (!body) throwNullFunction();
  Ref<Thread> t = make<Thread>(Private{});
  t->body_ = std::move(body);
  std::lock_guard<std::mutex> lock(t->joinMutex_);
  t->native_ = std::thread(&Thread::run, t);
  return t;
}

void Thread::run(Ref<Thread> self) {
  slot().handle = self;
  try {
    self->body_->call(Args());
  } catch (...) {
    try {
      MainThread::postError(currentExceptionValue(), currentExceptionStack());
    } catch (...) {
      // Nothing left to report with (out of memory); the thread still ends cleanly.
    }
  }
  slot().handle = nullptr;
  self->finish();
}

void Thread::finish() {
  Ref<Function> body;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    body = std::move(body_);
  }
  // Messages nobody will read; dropping them also breaks cycles through
  // closures that hold this handle.
  queue_->clear();
  body.reset();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  doneCv_.notify_all();
}

void Thread::sendMessage(const Dynamic& message) { queue_->push(message); }

Dynamic Thread::readMessage(bool block) { return current()->queue_->pop(block); }

Ref<Thread> Thread::current() {
  CurrentSlot& s = slot();
  if (!s.handle) s.handle = make<Thread>(Private{});
  return s.handle;
}

Ref<Thread> Thread::main() { return MainThread::thread(); }

void Thread::joinNative() {
  std::lock_guard<std::mutex> lock(joinMutex_);
  if (native_.joinable()) native_.join();
}

void Thread::join() {
  if (slot().handle.get() == this) throwString("A thread cannot join itself");
  {
    std::unique_lock<std::mutex> lock(mutex_);
    doneCv_.wait(lock, [this] { return done_; });
  }
  joinNative();
}

bool Thread::joinTimeout(double seconds) {
  if (slot().handle.get() == this) throwString("A thread cannot join itself");
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (seconds > 0) {
      doneCv_.wait_until(lock, std::chrono::steady_clock::now() + toDuration(seconds), [this] { return done_; });
    }
    if (!done_) return false;
  }
  joinNative();
  return true;
}

bool Thread::isAlive() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !done_;
}

void Thread::sleep(double seconds) {
  if (!(seconds > 0)) return;
  std::this_thread::sleep_for(toDuration(seconds));
}

double Thread::time() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

RT_REGISTER(Thread, "rt.Thread", Object)
void Thread::__reflect(ClassBuilder<Thread>& b) {
  b.staticMethod("create", &Thread::create)
      .staticMethod("readMessage", &Thread::readMessage)
      .staticMethod("current", &Thread::current)
      .staticMethod("main", &Thread::main)
      .staticMethod("sleep", &Thread::sleep)
      .staticMethod("time", &Thread::time)
      .method("sendMessage", &Thread::sendMessage)
      .method("join", &Thread::join)
      .method("joinTimeout", &Thread::joinTimeout)
      .method("isAlive", &Thread::isAlive);
}

}  // namespace rt
