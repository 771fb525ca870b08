#pragma once
// The fuel of a fuel holder changed (code 72). Body: the object header, then
// the change as a signed 24-bit number; for a vehicle the body carries its
// fuel as it now stands instead. A change of 0 is never valid.
// Replay: on a vehicle its fuel becomes the value; on any other holder a
// positive value is added (`addFuel`), a negative one burned (`useFuel`).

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
  // A vehicle's fuel as it stands: on its rider's channel; others reliably.
  int32_t getChannel(const rt::String&, const Users& users) override { return ownerChannel(users); }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
