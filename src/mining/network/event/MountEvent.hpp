#pragma once
// A player mounted a vehicle, or dismounted (code 89). The host passes it on
// to every other game, on the reliable stream. A dismount takes the copy off
// whatever it rides; a mount first takes the vehicle's current rider off (a
// remote rider fades back in, this game's own player runs its full
// dismount), takes the copy out of a vehicle interior it stood in when the
// vehicle is elsewhere ("playerLeaveInterior" for this game's player), and
// seats the copy silently.
//
// Body (little-endian): u8 user (the player header), u24 the vehicle's
// object id, 0xFFFFFF for a dismount. The id is taken when the event is
// written, so a mount queued while the vehicle waited for its id goes out
// with it; a vehicle that still has none cannot be named and the write
// throws (it must not read as a dismount). Valid when the user resolved and
// a vehicle was found, unless dismounting.

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::world::vehicle {
class Vehicle;
}

namespace mining::network::event {

class MountEvent : public PlayerNetworkEvent {
 public:
  RT_CLASS(MountEvent)
  static constexpr int32_t CODE = 89;
  static constexpr int32_t DISMOUNT = 0xFFFFFF;
  // Frames of the fade-in of a remote rider put off its vehicle.
  static constexpr int32_t FADE_FRAMES = 10;

  MountEvent() = default;
  MountEvent(rt::String user, rt::Ref<world::vehicle::Vehicle> vehicle);

  // The vehicle mounted; null for a dismount.
  rt::Ref<world::vehicle::Vehicle> vehicle;
  bool dismount = false;

  int32_t getCode() const override { return CODE; }
  bool shouldForward() const override { return true; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;

  // Takes `player` off `vehicle`: the full dismount for this game's own
  // player, else the silent one with the rider's sprite faded in.
  static void __dismount(const rt::Ref<mining::Player>& player, const rt::Ref<world::vehicle::Vehicle>& vehicle);
};

}  // namespace mining::network::event
