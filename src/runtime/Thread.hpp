#pragma once
// Threads of the runtime. Each thread has a message queue that other threads
// post to (usually closures for it to run); a thread reads its own queue
// with readMessage. Thread::create starts a native thread running a function
// value; the main thread and threads started outside the runtime get their
// handle the first time they ask for it (Thread::current).
//
// A value thrown out of a thread's body never ends the process: it is handed
// to the main thread (MainThread::postError), which passes it to the
// critical-error hook, or logs it, the next time it drains its queue.
//
// Lifetime: a running thread holds its own handle, so the handle, its body
// and its queue stay alive until the body has returned; then the body is
// released and the queue emptied. join() waits for the native thread to end.
// At process exit running threads are left detached: exit never waits for
// them (and never aborts because of them).

#include <condition_variable>
#include <mutex>
#include <thread>

#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/MessageQueue.hpp"

namespace rt {

class Thread : public Object {
  RT_CLASS(Thread)

 private:
  struct Private {
    explicit Private() = default;
  };
  struct CurrentSlot;

 public:
  explicit Thread(Private);
  ~Thread() override;

  // Starts a native thread that calls `body` with no arguments.
  // A null body throws "Null Function Pointer".
  static Ref<Thread> create(Ref<Function> body);

  // Posts a message to this thread's queue.
  void sendMessage(const Dynamic& message);
  // Reads the calling thread's queue: the oldest message, or (when the queue
  // is empty) null at once without `block`, else the next one to arrive.
  static Dynamic readMessage(bool block);

  // The calling thread's handle.
  static Ref<Thread> current();
  // The thread that called MainThread::init(), or else the first thread that asked.
  static Ref<Thread> main();

  // Waits until the thread has ended. A thread joining itself throws.
  // Handles of threads not started by create end when their thread exits.
  void join();
  // Waits at most `seconds`; true when the thread has ended.
  bool joinTimeout(double seconds);
  // False once the body has returned (or thrown).
  bool isAlive();

  // This thread's message queue (never null).
  const Ref<MessageQueue>& queue() const noexcept { return queue_; }

  // Suspends the calling thread; zero, negative or NaN return at once.
  static void sleep(double seconds);
  // Seconds of a steady clock (sub-millisecond resolution); only differences mean anything.
  static double time();

 private:
  static CurrentSlot& slot();
  static void run(Ref<Thread> self);
  void finish();
  void joinNative();

  std::mutex mutex_;
  std::condition_variable doneCv_;
  bool done_ = false;
  std::mutex joinMutex_;  // guards native_
  std::thread native_;
  Ref<Function> body_;
  Ref<MessageQueue> queue_;
};

}  // namespace rt
