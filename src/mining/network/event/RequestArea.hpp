#pragma once
// A joined game asks the host for an area by its definition id. Executed
// on the host for the requesting peer: the registry produces the area on the
// peer's behalf (Areas.__current_owner is the peer around the lookup); an area
// the registry already held goes to the peer as a ReceiveArea (a new one is
// sent to every peer by the registry itself); no area refuses the request
// with "missing_area", no running game with "not_ready".
//
// Body: str id.

#include <cstdint>

#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network::event {

class RequestArea : public rt::Object {
 public:
  RT_CLASS(RequestArea)
  static constexpr int32_t CODE = 13;

  RequestArea() = default;
  explicit RequestArea(const rt::String& id) : id(id) {}

  rt::String id;

  // u8 code, then the body.
  void write(const rt::Ref<rt::io::Output>& out);
  // Reads a whole event (code included); another code throws
  // "Unexpected network event code: " + code.
  static rt::Ref<RequestArea> read(const rt::Ref<rt::io::Input>& in);
  // Reads the body into this event (the code was read by the caller).
  void readBody(const rt::Ref<rt::io::Input>& in);
  void execute(const rt::String& peer);
};

}  // namespace mining::network::event
