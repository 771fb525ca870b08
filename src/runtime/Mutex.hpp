#pragma once
// A recursive mutex as a runtime object: the thread holding it may acquire
// it again, and must release it as many times. Releasing a mutex the
// calling thread does not hold throws instead of corrupting the lock.
// C++ callers use the Mutex::Lock guard.

#include <atomic>
#include <mutex>
#include <thread>

#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"

namespace rt {

class Mutex : public Object {
  RT_CLASS(Mutex)

 public:
  Mutex() = default;

  // Blocks until the calling thread holds the mutex.
  void acquire();
  // Takes the mutex when it is free (or already held by the caller); never blocks.
  bool tryAcquire();
  // Gives up one level of holding; throws when the caller does not hold it.
  void release();
  // True when the calling thread holds the mutex.
  bool heldByCurrentThread() const noexcept;

  // Holds the mutex for the guard's scope.
  class Lock {
   public:
    explicit Lock(Mutex& m) : m_(m) { m_.acquire(); }
    ~Lock() { m_.release(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    Mutex& m_;
  };

 private:
  void taken() noexcept;

  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // touched only by the holder
};

}  // namespace rt
