#pragma once
// A fighter started one of its own attacks (code 93): the attack travels as
// its place in the fighter's attack list. Body: the attack part of
// AttackNetworkEvent (object header, str elem, u8 hit/facing), then u8 the
// index (its low 8 bits). The receiver shows the entry of its engine's list
// at that index; an index past the list shows nothing.

#include "mining/network/event/AttackNetworkEvent.hpp"

namespace mining::network::event {

class ArrayAttackNetworkEvent : public AttackNetworkEvent {
 public:
  RT_CLASS(ArrayAttackNetworkEvent)
  static constexpr int32_t CODE = 93;

  ArrayAttackNetworkEvent() = default;
  ArrayAttackNetworkEvent(rt::Ref<world::Object> object, int32_t attack, rt::String elem, int32_t hit_ct,
                          double scaleX)
      : AttackNetworkEvent(std::move(object), std::move(elem), hit_ct, scaleX), attack(attack) {}

  // The attack's index in the fighter's `attacks`; 8 bits travel.
  int32_t attack = 0;

  int32_t getCode() const override { return CODE; }
  rt::Ref<enemy::Attack> getAttack(const rt::Ref<enemy::AttackRenderer>& renderer) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
