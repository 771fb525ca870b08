// libFuzzer target: any bytes as the body of a surface-run event (the run
// keyframes of an area's surface enemies) received from another game.
// Reading must give an event or throw a value, never crash; runs whose enemy
// does not resolve (no objects are known here) replay nothing.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_surface_runs_event_fuzz fuzz/corpus/surface_runs_event -max_total_time=60

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.hpp"
#include "mining/network/event/SurfaceRuns.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 10)) return -1;
  rt::ClassInfo::resetAllStatics();
  try {
    auto e = rt::make<mining::network::event::SurfaceRuns>();
    e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data, size)), {});
    e->execute(nullptr);
  } catch (const rt::Throw&) {
  }
  return 0;
}
