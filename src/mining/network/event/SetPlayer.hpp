#pragma once
// A game replaced its local player object (code 22): the new object travels
// whole, as the session's player record (`Server.savePlayer`: the object
// record with its ids, location, paused and hidden values, the drone
// state), and replaces the player's copy on every other game. The session
// sends it on the frame after the replacement; the host passes a joined
// game's on to the other joined games (never back to the sender) and sends
// its own to every joined game.
//
// Executed, the connection it came through binds the user to the new
// object quietly (no "joined" line): the previous copy leaves its area, the
// new one enters its own area and starts.
//
// Body (little-endian): u8 user (the player header), then the player record
// read back in its network form (a drone area resolved among the live areas
// at once). A record that yields no player leaves the event invalid.
//
// On the host the object ids the record carries are held back until the
// event executes: reading gives every object it displaced its id again, and
// execution lets the new objects take only the ids of the user's own copy
// (and of the vehicle it rides) or ids nobody holds. So a record that is
// dropped (another user's, invalid, or cut short) changes no object's id,
// and one that names another object's id leaves that object its id (logged).
// A new copy left without an id takes the previous copy's.

#include <utility>
#include <vector>

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::world {
class Object;
}

namespace mining::network::event {

class SetPlayer : public PlayerNetworkEvent {
 public:
  RT_CLASS(SetPlayer)
  static constexpr int32_t CODE = 22;

  SetPlayer() = default;
  SetPlayer(rt::String user, rt::Ref<mining::Player> player);

  // The new player object; null when the record held none.
  rt::Ref<mining::Player> player;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return PlayerNetworkEvent::isValid() && player != nullptr; }
  bool shouldForward() const override { return true; }
  // `connectUser(user, player, quiet)` on the connection (without one, on a
  // joined game, its client's); no `fire`.
  void execute(IConnection* connection) override;

 private:
  // The host's held-back ids: each new object with the id its record named.
  std::vector<std::pair<rt::Ref<world::Object>, int32_t>> heldIds_;
  // Lets the held-back ids be taken where they belong to the user's copy.
  void takeHeldIds();
};

}  // namespace mining::network::event
