#pragma once
// A thread-safe FIFO of dynamic values. Every Thread reads its messages from
// one; messages are usually function values (closures) that the receiving
// thread runs. Any thread may push; readers may poll, block, or block with a
// time limit.

#include <condition_variable>
#include <deque>
#include <mutex>

#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"

namespace rt {

class MessageQueue : public Object {
  RT_CLASS(MessageQueue)

 public:
  MessageQueue() = default;

  // Appends a message and wakes one waiting reader.
  void push(const Dynamic& message);
  // Takes the oldest message. When the queue is empty: with `block` waits
  // until a message arrives, without it gives null at once.
  Dynamic pop(bool block);
  // Takes the oldest message, waiting at most `seconds` for one; null when
  // none arrived in time. Zero, negative or NaN limits do not wait.
  Dynamic popTimeout(double seconds);
  // Like popTimeout, but tells a received null message apart from a timeout.
  bool tryPop(Dynamic& out, double seconds);
  int size();
  // Drops every queued message.
  void clear();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Dynamic> items_;
};

}  // namespace rt
