#pragma once
// The unsigned 16-bit fields of event bodies (counts, values, vitals). The
// byte stream refuses a value outside 0..65535, which would lose the whole
// event; a sender writes the nearest value the field holds instead and logs
// "<event>: <field> <value> is outside 0..65535, sent as <written>", so the
// receiving games still learn of the change.

#include <cstdint>

#include "runtime/io/Output.hpp"

namespace mining::network::event {

class WireU16 {
 public:
  static constexpr int32_t MAX = 0xFFFF;

  // `v` within 0..65535.
  static int32_t clamp(int64_t v);
  // Writes `v` clamped; a clamped value is logged under the event's and the
  // field's names.
  static void write(const rt::Ref<rt::io::Output>& out, int64_t v, const char* event, const char* field);
};

}  // namespace mining::network::event
