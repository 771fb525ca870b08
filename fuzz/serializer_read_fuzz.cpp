// libFuzzer target for the serializer's reading side: any byte string is
// read as stored text in full mode (class instances, enum values and every
// map kind allowed, as local stores and saves read it) and in plain mode.
// What reads is written back, read again and printed. A refusal ("Invalid
// serialized data: ...", "Cannot serialize: ..." or a failure thrown by a
// class's own field setter) is a normal outcome; a crash, a sanitizer report,
// a hang or memory growing without bound is a finding.
//
// Stored text names classes, so every registered class of the program can be
// asked for: the target links the whole program, like the game.
//
// Seed corpus: fuzz/corpus/serializer/. Run: build/fuzz/fuzz_serializer_read_fuzz
// fuzz/corpus/serializer -max_total_time=60 (CI runs it for a bounded time).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace {


constexpr size_t kMaxInput = 64 * 1024;

void readOnce(std::string_view text, bool plain) {
  rt::Dynamic v;
  try {
    v = rt::Serializer::unserialize(text, plain);
  } catch (...) {
    (void)rt::currentExceptionValue().toString();
    return;
  }
  (void)v.toString();
  try {
    rt::String again = rt::Serializer::serialize(v, plain);
    rt::Dynamic w = rt::Serializer::unserialize(again, plain);
    (void)rt::Serializer::serialize(w, plain);
  } catch (...) {
    (void)rt::currentExceptionValue().toString();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, kMaxInput)) return -1;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  readOnce(text, false);
  readOnce(text, true);
  return 0;
}
