// libFuzzer target: any bytes as a stream of shot records, or as the
// projectile entries of an old area record. The first byte picks: below 128
// a stream of shot records read one after another (odd: for a spawner whose
// cache carries over, even: for none) until one reads as nothing or the
// stream ends; from 128 the old entries of area record version 14 to 24.
// Reading must give a shot, nothing, or throw a value, never crash. Every shot
// read writes a full record again (a received shot is passed on in full) that
// reads back and writes the same bytes.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_projectile_record_fuzz fuzz/corpus/projectile_record -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

std::vector<uint8_t> record(const rt::Ref<mining::world::Projectile>& p) {
  auto out = rt::make<rt::io::BytesOutput>();
  p->write(out);
  return out->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16) || size < 1) return -1;
  rt::ClassInfo::resetAllStatics();
  mining::world::Element::loadElement(rt::make<mining::world::Element>(rt::String("fire")));
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 1, size - 1));
  if (data[0] >= 128) {
    const int32_t version = 14 + data[0] % 11;
    try {
      while (mining::world::Projectile::load(in, version)) {
      }
    } catch (const rt::Throw&) {
      // Cut short.
    }
    rt::ClassInfo::resetAllStatics();
    return 0;
  }
  rt::Ref<mining::world::Object> spawner = (data[0] & 1) ? rt::make<mining::world::Object>() : nullptr;
  for (int n = 0; n < 64; ++n) {
    rt::Ref<mining::world::Projectile> p;
    try {
      p = mining::world::Projectile::read(spawner, in);
    } catch (const rt::Throw&) {
      break;  // cut short
    }
    if (!p) break;
    if (p->range != p->fullRange || p->xml || p->delay != 0 || p->__is_action_key) std::abort();
    std::vector<uint8_t> first;
    try {
      first = record(p);
    } catch (const rt::Throw&) {
      continue;  // a text grown past a record's limit by replaced bytes
    }
    if (first.size() >= 2 && first[0] == 0xFF && first[1] == 0xFF) std::abort();  // passed on in full
    rt::Ref<mining::world::Projectile> back =
        mining::world::Projectile::read(nullptr, rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)));
    if (!back || record(back) != first) std::abort();
  }
  rt::ClassInfo::resetAllStatics();
  return 0;
}
