#pragma once
// Which way an object's sprite faces (code 96). Body: the object header,
// then i8 `facing`: 1 (the sprite's horizontal scale is positive: it faces
// left), -1 (negative) or 0.
//
// The replay sets the sprite's horizontal scale to its vertical scale times
// `facing` and calls the object's `onFlip`; an object without a sprite is
// left as it is. Sent often: on the object's own sequenced channel, where a
// newer facing overtakes an older one still under way (intermediate turns
// may be dropped). Blocks sends while it runs.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class UpdateFacing : public ObjectNetworkEvent {
 public:
  RT_CLASS(UpdateFacing)
  static constexpr int32_t CODE = 96;

  UpdateFacing() = default;
  UpdateFacing(rt::Ref<world::Object> object, int32_t facing) : ObjectNetworkEvent(std::move(object)), facing(facing) {}

  int32_t facing = 0;

  int32_t getCode() const override { return CODE; }
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  bool blockSendEvents() const override { return true; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
