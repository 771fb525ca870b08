#pragma once
// A player (or the vehicle it rides) is now in another area (code 2), with
// the return point it came from. The host passes it on to every other game,
// on the reliable stream. The receiving game takes its copy out of a vehicle
// interior it stood in (that vehicle runs "playerLeaveInterior" for this
// game's own player), moves the copy, or the vehicle it rides with its
// coordinates kept, from its area's objects into the new area's, and sets
// its location and return point. An area this game does not have arrives as
// none: the copy leaves its area and is placed nowhere, keeping its old
// location. A rider's vehicle is never taken into its own interior: that
// teleport is refused ("Vehicle cannot be inside itself!") before any step.
// The host may give the event an `arrival` (not on the wire): the place in
// the new area its copy lands on, taken once the copy has left the old area,
// so the old area never sees it there.
//
// Body (little-endian): u8 user (the player header), u16 the area's number
// (0xFFFF for none, also for an area without a number), the return location
// as a string record (0xFFFF for null), then i32 x and i32 y of the return
// point only when the location is not null.

#include <cstdint>
#include <optional>
#include <utility>

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::world {
class Area;
}

namespace mining::network::event {

class TeleportEvent : public PlayerNetworkEvent {
 public:
  RT_CLASS(TeleportEvent)
  static constexpr int32_t CODE = 2;
  static constexpr int32_t NO_AREA = 0xFFFF;

  TeleportEvent() = default;
  TeleportEvent(rt::String user, rt::Ref<world::Area> area, rt::String prevLocation, int32_t prevX, int32_t prevY);

  rt::Ref<world::Area> area;
  rt::String prevLocation;
  int32_t prevX = 0;
  int32_t prevY = 0;
  // Where the copy (the vehicle's while it rides) lands in the new area, set
  // by the host's check of the way; none: it keeps its coordinates.
  std::optional<std::pair<int32_t, int32_t>> arrival;

  int32_t getCode() const override { return CODE; }
  bool shouldForward() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;

  // When `from` is the interior of a vehicle, that vehicle runs its
  // "playerLeaveInterior" script for this game's own player (another game's
  // player left it). Nothing without a local player.
  static void leaveInterior(const rt::Ref<world::Area>& from);
};

}  // namespace mining::network::event
