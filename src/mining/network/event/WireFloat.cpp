/*
 * Reads a float and throws, naming the event and field, unless it is finite and within the limit;
 * exactly LIMIT or its negative still passes.
 */
#include "mining/network/event/WireFloat.hpp"

#include <cmath>
#include <string>

#include "runtime/Throw.hpp"

namespace mining::network::event {

bool WireFloat::fits(double v) { return std::isfinite(v) && std::fabs(v) <= LIMIT; }

double WireFloat::read(const rt::Ref<rt::io::Input>& in, const char* event, const char* field) {
  const double v = in->readFloat();
  if (!fits(v)) rt::throwString(std::string(event) + ": " + field + " " + std::to_string(v) + " is out of range");
  return v;
}

}  // namespace mining::network::event
