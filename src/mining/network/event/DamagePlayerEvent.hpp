#pragma once
// Damage dealt to a player by a hit simulated on another game (code 103): the
// game whose copy of a player (or of a vehicle that player rides) took the
// blow sends it to that player's own game, which alone applies it to the real
// player, or to the vehicle it rides, with the usual defence, element and
// hit-effect rules. What the victim's game then changes reaches the others
// through its own events.
//
// Body (little-endian): u8 user (the player header, the player who is hit),
// u16 damage (clamped to 0..65535 with a warning, so a huge blow still
// arrives as the largest one the body carries), u8 packed flags (bits 0-4
// the attack flags, RIGHT 0x20 for a blow towards negative x, LEFT 0x40 for
// one towards positive x, SFX 0x80 when the hit sound plays), u24 attacker
// object id (0xFFFFFF: none), the element id as a string (0xFFFF: none), the
// hit-effects record (a single i8 -128: none).
//
// An attacker id that names no live object makes the event invalid (the
// attacker is gone here); an unknown element id is reported by the element
// registry and the damage applies without an element. Sent deflated as one
// datagram; the host forwards it to the victim's game alone. Unlike the other
// player events it comes from a game other than the player's own, so the
// host's sender check lets it through.

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::world {
class Element;
class HitEffects;
class Object;
}  // namespace mining::world

namespace mining::network::event {

class DamagePlayerEvent : public PlayerNetworkEvent {
 public:
  RT_CLASS(DamagePlayerEvent)
  static constexpr int32_t CODE = 103;
  static constexpr int32_t RIGHT = 0x20;
  static constexpr int32_t LEFT = 0x40;
  static constexpr int32_t SFX = 0x80;
  // The attack flags that travel (the low 5 bits).
  static constexpr int32_t FLAG_BITS = 0x1F;
  // The attacker id of a hit without attacker.
  static constexpr int32_t NO_ATTACKER = 0xFFFFFF;

  DamagePlayerEvent() = default;
  DamagePlayerEvent(rt::String user, int32_t damage, int32_t flags, rt::Ref<world::Object> attacker,
                    rt::Ref<world::Element> element, double scaleX, bool playSFX,
                    rt::Ref<world::HitEffects> hitEffects);

  // Health to take before the victim's defence.
  int32_t damage = 0;
  // The attack's flag bits (only the low 5 travel).
  int32_t flags = 0;
  rt::Ref<world::Object> attacker;
  rt::Ref<world::Element> element;
  // The blow's horizontal direction; only its sign travels.
  double scaleX = 0;
  bool playSFX = false;
  // The attack's on-hit effects (push, health steal, visual effect), or null.
  rt::Ref<world::HitEffects> hitEffects;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Applies the blow on the victim's own game only; see the source.
  void execute(IConnection* connection) override;
  // Only the victim's game receives it.
  bool sendTo(const rt::String& to) const override { return to == user; }
  bool shouldForward() const override { return true; }
  bool compress() const override { return true; }
  int32_t getChannel(const rt::String&, const Users&) override { return -1; }

  // The packed flags byte of the body.
  static int32_t packFlags(int32_t flags, double scaleX, bool playSFX);
};

}  // namespace mining::network::event
