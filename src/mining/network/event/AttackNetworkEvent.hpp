#pragma once
// The common part of the two events that start an attack on the other games
// (ArrayAttackNetworkEvent by the attack's place in the fighter's list,
// XmlAttackNetworkEvent with the attack's definition); it has no code of its
// own and is never sent as such. Body after the object header: str `elem`
// (the step shown; 0xFFFF for null, which the engine reads as "pre"), then
// one byte: bits 0-6 `hit_ct` & 0x7F, bit 7 `leftFacing`.
//
// The replay finds the fighter's attack engine (`engineOf`: the object's
// sprite; a player's familiar; a tree's attack sprite), takes the attack
// from the subclass (`getAttack`), stops a move in progress and shows the
// same step and hit without firing the engine's "attack" event again; the
// step turns the sprite the way it faced and plays the attack animation once
// (`playAnim`), whose end completes the attack. Sent often: on the object's
// own sequenced channel; nothing is sent while the replay runs.

#include "runtime/Array.hpp"  // Attack.hpp names rt::Array
#include "mining/enemy/Attack.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::enemy {
class AttackRenderer;
}

namespace mining::network::event {

class AttackNetworkEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(AttackNetworkEvent)

  AttackNetworkEvent() = default;
  // leftFacing is scaleX > 0 (false for 0 and NaN).
  AttackNetworkEvent(rt::Ref<world::Object> object, rt::String elem, int32_t hit_ct, double scaleX);

  // The step of the attack that was shown (null: "pre").
  rt::String elem;
  // Which element of that name was shown (0: the first); 7 bits travel.
  int32_t hit_ct = 0;
  // The fighter's sprite faced left (its horizontal scale was above 0).
  bool leftFacing = false;

  // The attack to show on the receiver's engine, or null. Abstract here.
  virtual rt::Ref<enemy::Attack> getAttack(const rt::Ref<enemy::AttackRenderer>& renderer);
  // The step callback of the replay: faces the sent way, calls `onFlip`,
  // plays the step's "animation" (else the attack's) once, and completes the
  // attack at its end.
  void playAnim(const rt::Ref<enemy::AttackRenderer>& renderer, const rt::Ref<enemy::Attack>& attack,
                const rt::Ref<rt::Xml>& xml);

  // The attack engine of an object: its sprite when that is one (a tree's
  // attack sprite for a tree); for a player, its familiar's (a player without
  // a familiar handler throws the null-reference error); null otherwise.
  static rt::Ref<enemy::AttackRenderer> engineOf(const rt::Ref<world::Object>& object);

  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
