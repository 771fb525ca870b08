#pragma once
// An elevator's car was called to another offset (code 55): the receiving
// game's copy moves its car there (`Elevator.callElevator`: animated while
// the elevator is shown, at once otherwise; nothing when the car is there
// already) and announces "call_elevator".
//
// Body: u24 structure id (the structure event header), u24 the car's new
// offset (`elevator_dy`; an offset outside 0..16777215 cannot be written).
// Valid when the structure resolves to an `Elevator`.

#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::structure {
class Elevator;
}

namespace mining::network::event {

class CallElevator : public StructureNetworkEvent {
 public:
  RT_CLASS(CallElevator)
  static constexpr int32_t CODE = 55;

  CallElevator() = default;
  CallElevator(rt::Ref<structure::Elevator> elevator, int32_t y);

  // The car's new offset below its top position.
  int32_t y = 0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
