#pragma once
// A world object's health after a change (code 69), and whether an attacker
// made it. Sent by the object watcher for this game's own changes; every
// receiving game sets its copy to the value without running the object's
// death (the game where it was hit runs that), and a killing blow from an
// attacker shows the death effect (sound and blood) where the object and its
// area are shown.
//
// Body (little-endian): u24 object id (the object event header), u16 health
// (clamped to 0..65535 with a warning), u8 attacker (only 1 is true).
//
// Channel: a killing blow (health 0 or less, with an attacker) and the first
// update of an object within the life of its code in the health ring go on
// the reliable stream; later ones on the object's own sequenced channel for
// health (its code × 256 + 69), where a newer value overtakes an older one.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class OHealthEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(OHealthEvent)
  static constexpr int32_t CODE = 69;

  OHealthEvent() = default;
  OHealthEvent(rt::Ref<world::Object> object, int32_t health, bool attacker)
      : ObjectNetworkEvent(std::move(object)), health(health), attacker(attacker) {}

  int32_t health = 0;
  bool attacker = false;

  int32_t getCode() const override { return CODE; }
  int32_t getChannel(const rt::String& fromUser, const Users& users) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
