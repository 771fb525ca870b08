#pragma once
// A door's target changed (code 63): the receiving game's copy of the door
// takes the whole target, field by field in the order area id, x, y,
// allowReturn; each field that differs announces "update_location" once,
// so a target that did not change announces nothing.
//
// Body: u24 structure id (the structure event header), the target area's
// id as a string record (0xFFFF: none); only when there is one, i32 x, i32 y
// (area pixels) and u8 flags: 2 when returning is not allowed, else 0 (on
// reading only that bit counts). Without an area id the reader keeps x, y
// and allowReturn at 0, 0 and false.
//
// The event copies the door's target when it is made. Valid when the
// structure resolves to a `Door`.

#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::structure {
class Door;
}

namespace mining::network::event {

class DoorLocation : public StructureNetworkEvent {
 public:
  RT_CLASS(DoorLocation)
  static constexpr int32_t CODE = 63;
  // The flag bit set when going through stores no return point.
  static constexpr int32_t NO_RETURN = 2;

  DoorLocation() = default;
  // The door must not be null.
  explicit DoorLocation(rt::Ref<structure::Door> door);

  rt::String area_id;
  int32_t x = 0;
  int32_t y = 0;
  bool allowReturn = false;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
