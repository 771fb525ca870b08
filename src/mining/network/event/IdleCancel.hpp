#pragma once
// An NPC's current job step was cancelled (code 81). Body: the object
// header, then i8 `facing` (the sign of the sender's sprite's horizontal
// scale: 1, -1, or 0 for a zero scale; 1 without a sprite). The receiver
// turns its sprite the same way (scaleX = scaleY x facing, then `onFlip`) and
// cancels the step (`NPC.onCancel`, playing "idle"). Valid only for an NPC;
// on the NPC's own sequenced channel. Its replay's "idle_cancel" is not sent
// again: the watcher sends it only during a local action.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class IdleCancel : public ObjectNetworkEvent {
 public:
  RT_CLASS(IdleCancel)
  static constexpr int32_t CODE = 81;

  IdleCancel() = default;
  IdleCancel(rt::Ref<world::Object> object, int32_t facing) : ObjectNetworkEvent(std::move(object)), facing(facing) {}

  int32_t facing = 1;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
