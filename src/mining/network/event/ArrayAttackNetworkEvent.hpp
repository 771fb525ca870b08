#pragma once
// A fighter showed a hit of one of its own attacks (code 104). Body: the
// object header, the attack's position in the sprite's list (u16), the
// phase name (string), the hit index (u8) and the facing (u8: 1 while the
// sprite faces left, scaleX > 0). The replay shows the same phase on the
// fighter's sprite, animation, sound and effect, without damage and without
// announcing it again.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class ArrayAttackNetworkEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(ArrayAttackNetworkEvent)
  static constexpr int32_t CODE = 93;

  ArrayAttackNetworkEvent() = default;
  ArrayAttackNetworkEvent(rt::Ref<world::Object> object, int32_t index, rt::String phase, int32_t hit, bool facing)
      : ObjectNetworkEvent(std::move(object)), index(index), phase(std::move(phase)), hit(hit), facing(facing) {}

  int32_t index = 0;
  rt::String phase;
  int32_t hit = 0;
  bool facing = false;

  int32_t getCode() const override { return CODE; }
  // Sent often: on the object's own sequenced channel, where only the newest
  // of its kind is kept.
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
  bool blockSendEvents() const override { return true; }
};

}  // namespace mining::network::event
