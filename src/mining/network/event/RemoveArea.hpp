#pragma once
// An area leaves a registry. Executed on a joined game it removes the area
// from the local registry; executed on the host (a joined game asked) the
// host removes it and tells every peer.
//
// Body: str id.

#include <cstdint>

#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network::event {

class RemoveArea : public rt::Object {
 public:
  RT_CLASS(RemoveArea)
  static constexpr int32_t CODE = 15;

  RemoveArea() = default;
  explicit RemoveArea(const rt::String& id) : id(id) {}

  rt::String id;

  // u8 code, then the body.
  void write(const rt::Ref<rt::io::Output>& out);
  // Reads a whole event (code included); another code throws
  // "Unexpected network event code: " + code.
  static rt::Ref<RemoveArea> read(const rt::Ref<rt::io::Input>& in);
  // Reads the body into this event (the code was read by the caller).
  void readBody(const rt::Ref<rt::io::Input>& in);
  void execute();
};

}  // namespace mining::network::event
