#pragma once
// The rider of a vehicle started or stopped blocking (code 92). Body: the
// object header, then u8 1 (blocking) or 0; only a byte of exactly 1 reads
// as blocking. It rides the rider's own sequenced channel (the rider's place
// among the session's users × 256 + 92; a rider the list lacks counts as
// place 255), so one rider's block and release arrive in order while two
// riders do not hold each other up; a vehicle nobody rides goes on the
// reliable stream.
//
// The receiver sets `Vehicle.blocking` and, when the vehicle has its control
// sprite, lets it show or hide the block pose. Valid only for a vehicle;
// nothing is sent while it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class VBlocking : public ObjectNetworkEvent {
 public:
  RT_CLASS(VBlocking)
  static constexpr int32_t CODE = 92;

  VBlocking() = default;
  VBlocking(rt::Ref<world::Object> vehicle, bool blocking) : ObjectNetworkEvent(std::move(vehicle)), blocking(blocking) {}

  bool blocking = false;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  bool blockSendEvents() const override { return true; }
  int32_t getChannel(const rt::String& fromUser, const Users& users) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
