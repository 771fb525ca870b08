#include "ember/StackGuard.hpp"

#include <pthread.h>

namespace ember {

const char* StackGuard::computeLimit() noexcept {
  pthread_attr_t attr;
  void* addr = nullptr;
  size_t size = 0;
  const char* unknown = reinterpret_cast<const char*>(1);
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return unknown;
  int rc = pthread_attr_getstack(&attr, &addr, &size);
  pthread_attr_destroy(&attr);
  if (rc != 0 || !addr || size == 0) return unknown;
  // The stack grows down from addr + size to addr. Keep the reserve, or a
  // quarter of a small stack, unused.
  uintptr_t reserve = kReserve;
  if (reserve > size / 4) reserve = size / 4;
  return static_cast<const char*>(addr) + reserve;
}

}  // namespace ember
