#pragma once
// The work one thread of a session posts for another: closures that the
// receiving side runs, first in first out, with itself as the argument (the
// session object on the main thread, the network thread object on the
// network thread). Posting may happen on any thread; `run` takes what was
// posted before it started, so a closure posted meanwhile waits for the
// next call. A closure that throws is reported through `onFault` and the
// rest still run.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace mining::network {

template <class Receiver>
class ClosureQueue {
 public:
  using Closure = std::function<void(Receiver&)>;

  void post(Closure f) {
    std::lock_guard<std::mutex> lock(lock_);
    queue_.push_back(std::move(f));
  }

  template <class OnFault>
  void run(Receiver& receiver, OnFault onFault) {
    std::vector<Closure> batch;
    {
      std::lock_guard<std::mutex> lock(lock_);
      batch.swap(queue_);
    }
    for (auto& f : batch) {
      try {
        f(receiver);
      } catch (...) {
        onFault();
      }
    }
  }

  // Drops what waits (the session ends).
  void clear() {
    std::lock_guard<std::mutex> lock(lock_);
    queue_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<Closure> queue_;
};

}  // namespace mining::network
