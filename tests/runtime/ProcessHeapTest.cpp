#include "runtime/ProcessHeap.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Under a sanitizer the allocator is the sanitizer's own, which takes no such
// settings: configure() then says so by returning false.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLibraryAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kLibraryAllocator = false;
#else
constexpr bool kLibraryAllocator = true;
#endif
#else
constexpr bool kLibraryAllocator = true;
#endif

// The C library takes both settings (they lie within what it accepts), and
// blocks around them are made, written and freed as before.
TEST(ProcessHeap, TheLibraryTakesThePolicy) {
#if defined(__GLIBC__)
  EXPECT_EQ(rt::ProcessHeap::configure(), kLibraryAllocator);
#else
  rt::ProcessHeap::configure();
#endif
  for (size_t size : {size_t{1} << 20, rt::ProcessHeap::mappedFrom - 1, rt::ProcessHeap::mappedFrom + 1}) {
    auto* p = static_cast<unsigned char*>(std::malloc(size));
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, size);
    EXPECT_EQ(p[size - 1], 7);
    std::free(p);
  }
}

}  // namespace
