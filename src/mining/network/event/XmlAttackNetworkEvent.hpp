#pragma once
// A fighter showed a hit of an attack that is not in its list (code 105):
// the attack travels whole. Body: the object header, the attack (damage
// i32, type, animation, range in pixels i32, knockback i32, cooldown and
// cost as doubles, its element as XML text, null when it has none or the
// text is longer than a string record holds), the phase name, the hit index
// (u8) and the facing (u8). The replay is that of ArrayAttackNetworkEvent.

#include "mining/enemy/Attack.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class XmlAttackNetworkEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(XmlAttackNetworkEvent)
  static constexpr int32_t CODE = 124;

  XmlAttackNetworkEvent() = default;
  XmlAttackNetworkEvent(rt::Ref<world::Object> object, rt::Ref<enemy::Attack> attack, rt::String phase, int32_t hit,
                        bool facing)
      : ObjectNetworkEvent(std::move(object)), attack(std::move(attack)), phase(std::move(phase)), hit(hit),
        facing(facing) {}

  rt::Ref<enemy::Attack> attack;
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
