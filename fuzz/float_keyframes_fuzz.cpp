// libFuzzer target: any bytes as the body of a batch of floater keyframes
// (the network event a driving game sends for its up-and-down floaters).
// Reading must give a batch or throw a value, never crash; a batch read
// writes bytes that read back into a batch writing the same bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_float_keyframes_fuzz -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/network/event/FloatUpDownKeyframes.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using mining::network::event::FloatUpDownKeyframes;

std::vector<uint8_t> body(const rt::Ref<FloatUpDownKeyframes>& e) {
  auto out = rt::make<rt::io::BytesOutput>();
  e->write(out, {});
  return out->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16)) return -1;
  rt::ClassInfo::resetAllStatics();
  auto batch = rt::make<FloatUpDownKeyframes>();
  try {
    batch->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data, size)), {});
  } catch (const rt::Throw&) {
    return 0;  // cut short
  }
  const std::vector<uint8_t> once = body(batch);
  auto again = rt::make<FloatUpDownKeyframes>();
  again->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(once.data(), once.size())), {});
  if (body(again) != once) std::abort();
  rt::ClassInfo::resetAllStatics();
  return 0;
}
