#include "runtime/ProcessHeap.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The C library takes both settings (they lie within what it accepts), and
// blocks around them are made, written and freed as before.
TEST(ProcessHeap, TheLibraryTakesThePolicy) {
#if defined(__GLIBC__)
  EXPECT_TRUE(rt::ProcessHeap::configure());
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
