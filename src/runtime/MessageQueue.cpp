/*
 * Passes dynamic values between threads through a deque guarded by one mutex. A push adds at the
 * back and signals the condition variable; readers take from the front, and those that wait
 * recheck the deque on waking.
 */
#include "runtime/MessageQueue.hpp"

#include <chrono>
#include <cmath>

#include "runtime/ClassBuilder.hpp"

namespace rt {

namespace {
// Waits longer than this are cut to it, so the deadline arithmetic of the
// clock cannot overflow (about 115 days).
constexpr double kMaxWaitSeconds = 1e7;
}  // namespace

void MessageQueue::push(const Dynamic& message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(message);
  }
  // Signalled after the lock is released, so the woken reader does not run straight into a mutex
  // still held here.
  ready_.notify_one();
}

Dynamic MessageQueue::pop(bool block) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate covers spurious wakeups and a message already taken by another reader. Only a
  // push ends this wait.
  if (block) ready_.wait(lock, [this] { return !items_.empty(); });
  if (items_.empty()) return Dynamic();
  Dynamic out = std::move(items_.front());
  items_.pop_front();
  return out;
}

bool MessageQueue::tryPop(Dynamic& out, double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (seconds > 0) {
    // An infinite limit becomes kMaxWaitSeconds here. The deadline is fixed once, so early wakeups
    // do not lengthen the wait.
    double s = std::fmin(seconds, kMaxWaitSeconds);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
    ready_.wait_until(lock, deadline, [this] { return !items_.empty(); });
  }
  if (items_.empty()) return false;
  out = std::move(items_.front());
  items_.pop_front();
  return true;
}

Dynamic MessageQueue::popTimeout(double seconds) {
  Dynamic out;
  // On a timeout tryPop leaves out untouched, so it is still null.
  tryPop(out, seconds);
  return out;
}

int MessageQueue::size() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(items_.size());
}

void MessageQueue::clear() {
  std::deque<Dynamic> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(items_);
  }
  // The messages are released outside the lock: their destructors may push
  // to this queue again.
}

RT_REGISTER(MessageQueue, "rt.MessageQueue", Object)
void MessageQueue::__reflect(ClassBuilder<MessageQueue>& b) {
  b.ctor<>()
      .method("push", &MessageQueue::push)
      .method("pop", &MessageQueue::pop)
      .method("popTimeout", &MessageQueue::popTimeout)
      .method("size", &MessageQueue::size)
      .method("clear", &MessageQueue::clear);
}

}  // namespace rt
