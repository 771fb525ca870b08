#pragma once
// Writing records to bytes and reading them back, for the golden-record
// tests of chunks, floors and tile maps.

#include <cstdint>
#include <vector>

#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace tiletest {

template <class F>
std::vector<uint8_t> bytesOf(F&& write) {
  auto o = rt::make<rt::io::BytesOutput>();
  write(o);
  return o->data();
}

inline rt::Ref<rt::io::BytesInput> inputOf(const std::vector<uint8_t>& bytes) {
  return rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(bytes));
}

inline void appendInt16(std::vector<uint8_t>& v, int32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}

}  // namespace tiletest
