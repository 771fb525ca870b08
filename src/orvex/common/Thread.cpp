/*
 * Starts threads whose function runs inside wrap, so that a thrown value ends there and is routed
 * by thread: passed on at once on the main thread, posted to it from a worker.
 */
#include "orvex/common/Thread.hpp"

#include "runtime/EventDispatcher.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Throw.hpp"

namespace orvex::common {

rt::Ref<rt::Thread> Thread::create(rt::Ref<rt::Function> fn) {
  // Tested on the calling thread, so a null fn throws to the caller and no thread is started.
  if (!fn) rt::throwNullFunction();
  return rt::Thread::create(rt::nativeFunction(
      [fn](rt::Args) {
        wrap(fn);
        return rt::Dynamic();
      },
      0));
}

rt::Dynamic Thread::readMessage(bool block) { return rt::Thread::readMessage(block); }

void Thread::wrap(rt::Ref<rt::Function> fn) {
  try {
    rt::callFunction(rt::Dynamic(fn), rt::Args());
  } catch (...) {
    rt::Dynamic value = rt::currentExceptionValue();
    if (rt::MainThread::isMain()) {
      rt::EventDispatcher::throwCriticalError(value);  // the hook, or thrown on without one
    } else {
      // Value and stack are both taken inside the handler, while the exception is still current.
      rt::MainThread::postError(value, rt::currentExceptionStack());
    }
  }
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::Thread, "com.tamsinvoll.orvex.common.Thread", rt::Object)
void orvex::common::Thread::__reflect(rt::ClassBuilder<Thread>& b) {
  b.staticMethod("create", &Thread::create)
      .staticMethod("readMessage", &Thread::readMessage, rt::opt(true))
      .staticMethod("wrap", &Thread::wrap);
}
