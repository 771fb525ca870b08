#pragma once
// The host sends the interior of a vehicle: the vehicle's object number, the
// interior's definition id, the player it was produced for and its area record
// (written with Area.__WRITE_IDS set). The reader resolves the vehicle among
// the live objects and reads the record as that vehicle's interior. Executed on
// a joined game it becomes the vehicle's interior.
//
// Body: i32 object number, str id, str owner, area record.

#include <cstdint>

#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network::event {

class ReceiveInterior : public rt::Object {
 public:
  RT_CLASS(ReceiveInterior)
  static constexpr int32_t CODE = 80;

  ReceiveInterior() = default;
  ReceiveInterior(int32_t vehicle, const rt::String& id, const rt::Ref<world::Area>& area);

  int32_t vehicle = 0;
  rt::String id;
  rt::String owner;
  rt::Ref<world::Area> area;

  // u8 code, then the body.
  void write(const rt::Ref<rt::io::Output>& out);
  // Reads a whole event (code included); another code throws
  // "Unexpected network event code: " + code.
  static rt::Ref<ReceiveInterior> read(const rt::Ref<rt::io::Input>& in);
  // Reads the body into this event (the code was read by the caller).
  void readBody(const rt::Ref<rt::io::Input>& in);
  void execute();
};

}  // namespace mining::network::event
