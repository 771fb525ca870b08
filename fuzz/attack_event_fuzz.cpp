// libFuzzer target: any bytes as the body of a received attack event. The
// first byte picks the kind (0: an attack named by its position, 1: a whole
// attack with its element as XML text, 2: the end of an attack). Reading must
// give an event or throw a value, never crash; an event read writes a body
// that reads back and writes the same bytes again.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_attack_event_fuzz fuzz/corpus/attack_event -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/event/EndAttackEvent.hpp"
#include "mining/network/event/XmlAttackNetworkEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

namespace ev = mining::network::event;

rt::Ref<ev::ObjectNetworkEvent> blank(uint8_t kind) {
  switch (kind % 3) {
    case 0:
      return rt::make<ev::ArrayAttackNetworkEvent>();
    case 1:
      return rt::make<ev::XmlAttackNetworkEvent>();
    default:
      return rt::make<ev::EndAttackEvent>();
  }
}

std::vector<uint8_t> body(const rt::Ref<ev::ObjectNetworkEvent>& e) {
  auto out = rt::make<rt::io::BytesOutput>();
  e->write(out, {});
  return out->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16) || size < 1) return -1;
  rt::ClassInfo::resetAllStatics();
  rt::Ref<ev::ObjectNetworkEvent> e = blank(data[0]);
  try {
    e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 1, size - 1)), {});
  } catch (const rt::Throw&) {
    return 0;  // cut short
  }
  const std::vector<uint8_t> first = body(e);
  rt::Ref<ev::ObjectNetworkEvent> again = blank(data[0]);
  again->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first.data(), first.size())), {});
  rt::Ref<ev::ObjectNetworkEvent> third = blank(data[0]);
  const std::vector<uint8_t> second = body(again);
  third->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(second.data(), second.size())), {});
  if (body(third) != second) std::abort();
  rt::ClassInfo::resetAllStatics();
  return 0;
}
