#pragma once
// A fighter started an attack that is not in its attack list (code 124): the
// attack's definition travels. Body: the attack part of AttackNetworkEvent
// (object header, str elem, u8 hit/facing), then str the attack's element as
// XML text (0xFFFF when the attack has none; over 65534 bytes the write fails
// with "Overflow" and nothing is sent). Deflated.
//
// The receiver rebuilds the attack from the text alone: its first element
// gives "damage" (integer, 0 when absent or not a number), "type" (none:
// melee), "animation" (default "attack"), "range" in tiles, "cost" and
// "cooldown" (numbers, 0 when they do not parse); the element is kept as the
// attack's definition with the folder "data/", so every resource its steps
// name is taken inside the game's data folder, and its scripts run, where
// this game runs them, under the script budget like every data script. A
// text that is not XML fails the read; one without an element, or no text,
// leaves the event invalid.

#include "mining/network/event/AttackNetworkEvent.hpp"

namespace mining::network::event {

class XmlAttackNetworkEvent : public AttackNetworkEvent {
 public:
  RT_CLASS(XmlAttackNetworkEvent)
  static constexpr int32_t CODE = 124;

  // The folder a received definition's resource names are taken in.
  static const rt::String DATA_PATH;  // "data/"

  XmlAttackNetworkEvent() = default;
  XmlAttackNetworkEvent(rt::Ref<world::Object> object, rt::Ref<enemy::Attack> attack, rt::String elem, int32_t hit_ct,
                        double scaleX)
      : AttackNetworkEvent(std::move(object), std::move(elem), hit_ct, scaleX), attack(std::move(attack)) {}

  rt::Ref<enemy::Attack> attack;

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return object != nullptr && attack != nullptr; }
  bool compress() const override { return true; }
  rt::Ref<enemy::Attack> getAttack(const rt::Ref<enemy::AttackRenderer>&) override { return attack; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;

  // The attack an element's text describes (see above); null for a null
  // text or one without an element. A text that is not XML throws.
  static rt::Ref<enemy::Attack> attackOf(const rt::String& text);
};

}  // namespace mining::network::event
