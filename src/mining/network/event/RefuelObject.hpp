#pragma once
// The fuel of a fuel holder changed (code 72). Body: the object header, then
// the fuel as a signed 24-bit number. For a vehicle it is the tank as it now
// stands (the constructor takes the vehicle's fuel in place of the change it
// is given), 0 included: an emptied tank is news the other games need. For
// any other holder it is the change, and a change of 0 is never valid. A
// value past the field's range is sent as the nearest it holds, with a log
// line, rather than losing the whole change.
//
// Replay: a vehicle whose tank differs takes the amount (within what its
// store holds) and reports the difference through `updateFuel`, which its
// owner's game sends on again with the same amount (its receivers find it
// unchanged and stop); any other holder adds a positive change (`addFuel`)
// or burns a negative one (`useFuel`, only when it holds that much).
//
// A vehicle's fuel rides its owner's sequenced channel (`OwnerChannel`),
// everything else the reliable stream.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class RefuelObject : public ObjectNetworkEvent {
 public:
  RT_CLASS(RefuelObject)
  static constexpr int32_t CODE = 72;

  RefuelObject() = default;
  // For a vehicle the vehicle's current fuel is kept instead of `fuel`.
  RefuelObject(rt::Ref<world::Object> object, int32_t fuel);

  int32_t fuel = 0;

  int32_t getCode() const override { return CODE; }
  int32_t getChannel(const rt::String&, const Users& users) override;
  // A fuel holder; a vehicle with any amount, another holder with a change
  // other than 0.
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
