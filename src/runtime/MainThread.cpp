#include "runtime/MainThread.hpp"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/EventDispatcher.hpp"
#include "runtime/Trace.hpp"

namespace rt {

namespace {

struct Entry {
  Ref<Function> fn;  // a closure to run, or null for an error
  Dynamic error;
  StackTrace stack;
};

struct State {
  std::mutex mutex;  // guards handle and queue
  Ref<Thread> handle;
  std::atomic<std::thread::id> id{};
  std::deque<Entry> queue;
};

// Never destroyed: detached threads may still post while the process exits.
State& state() {
  static State* s = new State;
  return *s;
}

void logUncaught(const Dynamic& value, const StackTrace& stack) {
  try {
    std::string text = "Uncaught exception in thread: ";
    try {
      text += value.toString().std();
    } catch (...) {
      text += "<value without text>";
    }
    for (const std::string& frame : stack.describe()) text += "\nCalled from " + frame;
    RT_TRACE(Dynamic(String(text)));
  } catch (...) {
    // A failing trace function must not stop the frame loop.
  }
}

void deliver(const Dynamic& value, const StackTrace& stack) {
  if (EventDispatcher::criticalError)
    EventDispatcher::throwCriticalError(value);
  else
    logUncaught(value, stack);
}

}  // namespace

void MainThread::init() {
  Ref<Thread> me = Thread::current();
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.handle = me;
  s.id.store(std::this_thread::get_id(), std::memory_order_release);
}

Ref<Thread> MainThread::thread() {
  State& s = state();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.handle) return s.handle;
  }
  Ref<Thread> me = Thread::current();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.handle) {  // another thread may have claimed it meanwhile
    s.handle = me;
    s.id.store(std::this_thread::get_id(), std::memory_order_release);
  }
  return s.handle;
}

bool MainThread::chosen() { return state().id.load(std::memory_order_acquire) != std::thread::id(); }

bool MainThread::isMain() {
  std::thread::id id = state().id.load(std::memory_order_acquire);
  if (id == std::thread::id()) return thread() == Thread::current();
  return id == std::this_thread::get_id();
}

void MainThread::post(Ref<Function> fn) {
  if (!fn) throwNullFunction();
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.queue.push_back(Entry{std::move(fn), Dynamic(), StackTrace()});
}

void MainThread::postError(const Dynamic& value, const StackTrace& stack) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.queue.push_back(Entry{nullptr, value, stack});
}

int MainThread::drain() {
  State& s = state();
  // Objects whose last references other threads dropped die here.
  Object::settleSharedCounts();
  std::deque<Entry> batch;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    batch.swap(s.queue);
  }
  int handled = 0;
  while (!batch.empty()) {
    Entry e = std::move(batch.front());
    batch.pop_front();
    ++handled;
    try {
      if (!e.fn) {
        deliver(e.error, e.stack);
      } else {
        try {
          e.fn->call(Args());
        } catch (...) {
          deliver(currentExceptionValue(), currentExceptionStack());
        }
      }
    } catch (...) {
      // The hook threw: keep what is left of the batch ahead of newer work.
      std::lock_guard<std::mutex> lock(s.mutex);
      while (!batch.empty()) {
        s.queue.push_front(std::move(batch.back()));
        batch.pop_back();
      }
      throw;
    }
  }
  return handled;
}

int MainThread::pending() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<int>(s.queue.size());
}

}  // namespace rt
