#pragma once
// A joined game asks the host for the interior of a vehicle, named by the
// vehicle's object number. Executed on the host for the requesting peer: the
// interior is made or fetched on the peer's behalf (Areas.__current_owner is
// the peer meanwhile) and goes back as a ReceiveInterior; an unknown vehicle or
// no interior refuses with "missing_area", no running game with "not_ready".
//
// Body: i32 object number.

#include <cstdint>

#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network::event {

class RequestInterior : public rt::Object {
 public:
  RT_CLASS(RequestInterior)
  static constexpr int32_t CODE = 79;

  RequestInterior() = default;
  explicit RequestInterior(int32_t vehicle) : vehicle(vehicle) {}

  int32_t vehicle = 0;

  // u8 code, then the body.
  void write(const rt::Ref<rt::io::Output>& out);
  // Reads a whole event (code included); another code throws
  // "Unexpected network event code: " + code.
  static rt::Ref<RequestInterior> read(const rt::Ref<rt::io::Input>& in);
  // Reads the body into this event (the code was read by the caller).
  void readBody(const rt::Ref<rt::io::Input>& in);
  void execute(const rt::String& peer);
};

}  // namespace mining::network::event
