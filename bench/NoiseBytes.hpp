#pragma once
// Bytes that do not compress: a save slot's size without its redundancy, the
// same for a seed on every run.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/io/Bytes.hpp"

namespace benchsupport {

inline rt::Ref<rt::io::Bytes> noiseBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    v[i] = static_cast<uint8_t>(seed >> 24);
  }
  return rt::io::Bytes::ofData(std::move(v));
}

}  // namespace benchsupport
