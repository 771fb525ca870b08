/*
 * Clamps a 64-bit value into an unsigned 16-bit field and traces each change it makes.
 */
#include "mining/network/event/WireU16.hpp"

#include <algorithm>
#include <string>

#include "runtime/Trace.hpp"

namespace mining::network::event {

int32_t WireU16::clamp(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, MAX)); }

void WireU16::write(const rt::Ref<rt::io::Output>& out, int64_t v, const char* event, const char* field) {
  const int32_t written = clamp(v);
  // Compared in 64 bits: 70000 goes out as 65535 and -5 as 0, both traced.
  if (written != v)
    RT_TRACE(rt::Dynamic(rt::String(std::string(event) + ": " + field + " " + std::to_string(v) +
                                    " is outside 0..65535, sent as " + std::to_string(written))));
  out->writeUInt16(written);
}

}  // namespace mining::network::event
