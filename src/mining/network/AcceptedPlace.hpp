#pragma once
// Where the host holds each joined player to stand: its accepted place (the
// area and the position of its body, the vehicle's while it rides one) and
// when it was taken. Every reach check of the host (EventAuthority) is
// measured from it, so a joined game cannot stand its player beside a target
// by saying so.
//
// A new place is taken only where the player's own game could have put it:
//
// - A move: within the fastest pace the player's game allows at that moment
//   (`pace`: a step of walking or climbing at the player's speed, its speed
//   stat or the speed of any flight item it carries, a fall at its top speed,
//   the ridden vehicle's speed), counted on a budget of travel time that
//   grows with the host's clock and holds at most `kDelay` seconds (a second
//   of positions late or bunched by the network) besides `kSlack` pixels (a
//   knock-back, a slide, rounding). A run of leaps cannot add up: each uses
//   the time it would take to walk.
// - A jump beyond that lands on a place the host's world holds (`landings`):
//   a door's target, a teleport of the loaded data (its literal target; one
//   whose target is reckoned on the spot, as a waygate's, in front of a
//   structure or object of the definition that holds it), the far side of an
//   area connection, the return point the host holds, the respawn entry once
//   the player died, the place of another player (the chat command "to"),
//   a vehicle the player mounts or leaves, the inside of an interior and
//   the place of the vehicle an interior belongs to; anywhere in an area an
//   orbit's connection leads to (the far side reckons the place from the
//   position along the orbit).
// - A new area (`TeleportEvent`) comes only along a way out of the accepted
//   area: one of its connections near the accepted place, a door there that
//   leads to it, the interior of a vehicle in the area or the area of the
//   interior's vehicle, an orbit's connection, an interstellar jump to an
//   orbit, the return point's area, the respawn area once the player died,
//   an area a teleport of the loaded data names (a teleport reckoned on the
//   spot by a placed structure or object only beside one of its kind),
//   another player's area, the area of the vehicle the player rides or left,
//   or out of every area and back into the one left (the chat commands
//   "leave" and "join"). The first place there must be one of the area's
//   landings.
// - A position is refused quietly for a second before it is reported: a
//   datagram and the reliable event of its way (a teleport, a death) may
//   come in either order.
//
// A move outside is not taken: the host keeps the accepted place (and puts
// the player's published position back to it), tells the sender's game where
// its player stands (an `ObjectMove` of its own player object, at most twice
// a second), and logs one line folded per peer (PeerErrors::fold, code
// `kPositionCode` for a datagram).
//
// Runs on the main thread only: the datagram's check where the host shows
// the position (`Server::displayPos`), the events' in their authority rows.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining {
class Player;
}

namespace mining::world {
class Area;
class BaseObject;
}  // namespace mining::world

namespace mining::network {

namespace event {
class NetworkEvent;
}

class AcceptedPlace {
 public:
  // Seconds of network delay a position may come late or bunched.
  static constexpr double kDelay = 1;
  // Pixels of a knock-back, a slide and rounding, in the budget once.
  static constexpr double kSlack = 128;
  // The game's time units a second (speeds count them).
  static constexpr double kUnitsPerSecond = 50;
  // Time units of one tile of a fall (the controller's fall speed).
  static constexpr double kFallTileTime = 2;
  // Pixels around a landing place the first position may lie (the tiles a
  // teleport's target is rounded to, the player's own width).
  static constexpr double kLanding = 48;
  // The fold code of refused datagrams (no event code).
  static constexpr int32_t kPositionCode = -2;

  // The most pixels a second the player's body can travel across and up or
  // down at this moment.
  struct Pace {
    double x = 0, y = 0;
  };
  static Pace pace(const rt::Ref<Player>& p);

  // The host's copy of a user's player (its own for the host's name), or
  // null.
  static rt::Ref<Player> playerOf(const rt::String& user);

  struct Place {
    rt::Ref<world::Area> area;
    double x = 0, y = 0;
  };
  // The accepted place of `user`'s body; false while none is held (before
  // the first move of the session, the host's copy stands where the login
  // put it and is measured as it is).
  static bool of(const rt::String& user, Place& out);

  // A position datagram of `user`'s player `p`, its body now at (x, y):
  // true when taken. A refusal puts the player's published position back.
  // `moves` is the datagram's count of area moves (`kMovesShift`), or -1.
  static bool takePosition(const rt::String& user, const rt::Ref<Player>& p, int32_t x, int32_t y,
                           int32_t moves = -1);

  // A game counts the area moves it told of its player (the teleports its
  // watcher sent) and puts the count, modulo 4, in bits 4 and 5 of each
  // position datagram's flags. A datagram may overtake the reliable
  // teleport: one whose count is not the host's yet (a place in the area
  // the player went on to) is not shown and not reported, for up to
  // `kDelay` seconds; after that the host takes the sender's count (a move
  // it never heard of) and checks the place as any other.
  static constexpr int32_t kMovesShift = 4;
  static void noteMoveTold(const Player* local);
  static int32_t movesTold(const Player* local);
  // 2: the area change of the sender's own player along a way; throws the
  // refusal. A new return point is the accepted place (the event's is set
  // to it).
  static void checkTeleport(event::NetworkEvent& e, const rt::String& from);
  // 3: a death of the sender's own player (its health at 0) makes the
  // respawn entry a landing and its area a way.
  static void noteHealth(event::NetworkEvent& e, const rt::String& from);
  // 70 of the sender's own player or vehicle `body`: a move as a datagram's;
  // throws the refusal.
  static void checkMove(event::NetworkEvent& e, const rt::String& from, const rt::Ref<Player>& p, int32_t x,
                        int32_t y);

  // Whether `user`'s player left `area` for another one less than `kDelay`
  // seconds ago: what its game sent of that area before it heard of the
  // move may still be on its way.
  static bool leftLately(const rt::String& user, const rt::Ref<world::Area>& area);
  // Whether a way out of `user`'s accepted place leads into `area` (another
  // area than the accepted one), as a teleport there would be taken: a
  // datagram about that area may come before the way's reliable event.
  static bool onItsWay(const rt::String& user, const rt::Ref<world::Area>& area);

  // Sends the pending corrections (after each receipt, outside its handling).
  static void tell();
  static void reset();
  static void forget(const rt::String& user);

  // Seconds of a steady clock; tests set it (else EventAuthority's).
  static inline double (*secondsClock)() = nullptr;

  // A box of area pixels a landing may lie in, and the way it stands for.
  struct Box {
    double x0, y0, x1, y1;
    const char* way;
  };
  // Every landing the host's world holds in `area` for `user`'s player.
  static std::vector<Box> landings(const rt::Ref<world::Area>& area, const rt::String& user,
                                   const rt::Ref<Player>& p);

 private:
  struct State {
    rt::Ref<world::Area> area;
    double x = 0, y = 0;
    // The host time the budget of travel is spent up to.
    double at = 0;
    bool riding = false;
    // The vehicle the player rode last (a dismount lands beside it).
    rt::Ref<world::BaseObject> lastVehicle;
    // The player died since the place was taken: the respawn entry is a
    // landing, its area a way.
    bool died = false;
    // The first place in a new area must be a landing.
    bool landing = false;
    // That place is reckoned by the far side (an orbit's connection): any.
    bool anywhere = false;
    // The return point the host holds (area id, body position).
    rt::String returnArea;
    double returnX = 0, returnY = 0;
    // The teleport cleared it: dropped once the player landed.
    bool dropReturn = false;
    // The area left last and when (a move's stragglers, see leftLately).
    rt::Ref<world::Area> leftArea;
    double leftAt = -1e9;
    double toldAt = -1e9;
    // Since when the positions are refused without a break (-1: taken).
    double refusedSince = -1;
    // The area moves heard from the sender, modulo 4 (-1: not known yet),
    // and since when datagrams of another count come (-1: none).
    int32_t moves = -1;
    double otherMovesSince = -1;
  };
  static std::map<std::string, State>& states();
  // The way out of the state's area into `to` (another area) the host's
  // world holds, or null; `land` is where it lands when it says.
  static const char* wayInto(const State& s, const rt::Ref<Player>& p, const rt::Ref<world::Area>& to,
                             std::optional<std::pair<double, double>>& land);
  static State& stateOf(const rt::String& user, const rt::Ref<Player>& p);
  // Whether (x, y) in the state's area is taken; moves the state there.
  static bool move(State& s, const rt::String& user, const rt::Ref<Player>& p, double x, double y,
                   std::string& why);
  static double seconds();
  struct Tell {
    rt::String user;
    rt::Ref<Player> player;
  };
  static std::vector<Tell>& due();
  static void correct(State& s, const rt::String& user, const rt::Ref<Player>& p);
};

}  // namespace mining::network
