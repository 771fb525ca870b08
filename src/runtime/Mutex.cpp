#include "runtime/Mutex.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"

namespace rt {

void Mutex::taken() noexcept {
  if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void Mutex::acquire() {
  mutex_.lock();
  taken();
}

bool Mutex::tryAcquire() {
  if (!mutex_.try_lock()) return false;
  taken();
  return true;
}

bool Mutex::heldByCurrentThread() const noexcept {
  return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void Mutex::release() {
  // Only the holder ever stores its own id in owner_, so this check is exact
  // for the calling thread.
  if (!heldByCurrentThread()) throwString("Mutex released by a thread that does not hold it");
  if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex_.unlock();
}

RT_REGISTER(Mutex, "rt.Mutex", Object)
void Mutex::__reflect(ClassBuilder<Mutex>& b) {
  b.ctor<>()
      .method("acquire", &Mutex::acquire)
      .method("tryAcquire", &Mutex::tryAcquire)
      .method("release", &Mutex::release);
}

}  // namespace rt
