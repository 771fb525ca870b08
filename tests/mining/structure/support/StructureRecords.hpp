#pragma once
// Structure records in tests: the bytes `Structure::save` writes, the
// structures read back from written records, and the little-endian Int32
// the record's position fields take.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace structuretest {

inline std::vector<uint8_t> save(const rt::Ref<mining::structure::Structure>& s) {
  auto out = rt::make<rt::io::BytesOutput>();
  mining::structure::Structure::save(s, out);
  return model_test::bytesOf(out);
}

inline model_test::RecordWriter& i32(model_test::RecordWriter& w, int32_t v) {
  return w.u8(v & 0xFF).u8((v >> 8) & 0xFF).u8((v >> 16) & 0xFF).u8((v >> 24) & 0xFF);
}

// Reads records until the null record and gives the structures made. The
// bytes left after it go to `left`; without `left`, none may be left.
inline std::vector<rt::Ref<mining::structure::Structure>> load(const model_test::RecordWriter& w, int32_t version,
                                                              int32_t* left = nullptr) {
  std::vector<rt::Ref<mining::structure::Structure>> got;
  auto in = w.input();
  auto onLoaded = rt::fn([&](rt::Ref<mining::structure::Structure> s) { got.push_back(s); });
  while (mining::structure::Structure::load(in, version, rt::Dynamic(onLoaded))) {
  }
  if (left)
    *left = in->bytesAvailable();
  else
    EXPECT_EQ(in->bytesAvailable(), 0);
  return got;
}

}  // namespace structuretest
