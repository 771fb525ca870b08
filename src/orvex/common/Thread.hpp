#pragma once
// The game's thread wrapper: the one way game code starts threads of its own
// (the network threads, one worker per web request) and reads the messages
// posted to the calling thread. Statics only, over rt::Thread and its
// message queue; the handles it returns are rt::Thread objects (sendMessage,
// join, isAlive).
//
// A value thrown out of a thread's function is handed to the critical-error
// hook, EventDispatcher::criticalError (the developer console's), always on
// the main thread, since the hook touches the stage: a worker's error is
// carried there and delivered at the next MainThread::drain (without a hook it
// is logged there). On the main thread itself wrap passes it to the hook at
// once and, without a hook, throws it on.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Thread.hpp"

namespace orvex::common {

class Thread : public rt::Object {
  Thread() = default;  // statics only

 public:
  RT_CLASS(Thread)

  // Starts a thread that runs wrap(fn); returns its handle. A null fn throws
  // "Null Function Pointer".
  static rt::Ref<rt::Thread> create(rt::Ref<rt::Function> fn);
  // The next message posted to the calling thread; with `block` false, null at
  // once when none is waiting, else waits for one.
  static rt::Dynamic readMessage(bool block = true);
  // Calls fn with no arguments and routes what it throws as described above.
  static void wrap(rt::Ref<rt::Function> fn);
};

}  // namespace orvex::common
