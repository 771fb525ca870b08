#pragma once
// The fuel of a fuel-burning structure changed (code 49): the receiving
// game's copy adds the change (a positive one, up to its capacity) or uses
// it (a negative one, refused when the copy holds less); the copy announces
// "update_fuel" with what it really changed, nothing when nothing did.
//
// Body: u24 structure id (the structure event header), i24 the change in
// fuel units (a change outside the signed 24-bit range cannot be written).
// Valid when the structure resolves to a `Fuelable` and the change is not 0.

#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::structure {
class Fuelable;
}

namespace mining::network::event {

class RefuelStructure : public StructureNetworkEvent {
 public:
  RT_CLASS(RefuelStructure)
  static constexpr int32_t CODE = 49;

  RefuelStructure() = default;
  RefuelStructure(rt::Ref<structure::Fuelable> structure, int32_t fuel);

  // The change: positive added, negative used.
  int32_t fuel = 0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
