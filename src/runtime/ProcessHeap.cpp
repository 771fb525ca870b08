#include "runtime/ProcessHeap.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rt {

bool ProcessHeap::configure() noexcept {
#if defined(__GLIBC__)
  // Fixed values also stop the library's own adjustment of them.
  const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(mappedFrom)) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(keepFree)) == 1;
  return mapped && trimmed;
#else
  return false;
#endif
}

}  // namespace rt
