#pragma once
// The main thread: which thread it is, and its queue of work posted from
// anywhere — closures to run there and errors thrown on other threads. The
// frame loop calls drain() once per frame, at its start, on the main thread.
//
// Errors (from worker bodies, and from posted closures while drain runs them)
// go to the critical-error hook, EventDispatcher::throwCriticalError, when
// EventDispatcher::criticalError is set; without a hook they are traced as
// "Uncaught exception in thread: <value>" followed by their "Called from"
// frames, and dropped.

#include "runtime/Function.hpp"
#include "runtime/Thread.hpp"
#include "runtime/Throw.hpp"

namespace rt {

class MainThread {
 public:
  // Marks the calling thread as the main thread.
  static void init();
  // True on the main thread (when init was never called, the first thread
  // that asks becomes the main thread).
  static bool isMain();
  // The main thread's handle (same rule as isMain).
  static Ref<Thread> thread();
  // True once the main thread is known (init was called, or a thread asked);
  // asking this claims nothing.
  static bool chosen();

  // Queues a closure to run on the main thread at the next drain; callable
  // from any thread. A null closure throws "Null Function Pointer".
  static void post(Ref<Function> fn);
  // Queues an error thrown on another thread, with the stack it was thrown at.
  static void postError(const Dynamic& value, const StackTrace& stack = StackTrace());

  // Runs the closures and delivers the errors queued so far, in the order
  // they were posted (after freeing the objects whose last references other
  // threads dropped: Object::settleSharedCounts); work posted meanwhile waits for the next drain.
  // Returns the number of entries handled. Should the hook itself throw, the
  // exception leaves drain and the rest of the batch stays queued.
  static int drain();
  // Number of entries waiting for the next drain.
  static int pending();
};

}  // namespace rt
