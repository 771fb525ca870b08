#pragma once
// The hosted multiplayer session.
// Interim: no session can be hosted yet: `instance` stays null unless a test
// sets it (a blank Server stands for a running session); `stop` clears it.
// What a session would send is recorded: `forwarded` (events for every peer
// but `excluded`, with the excluded peer beside each), `sentTo` (events for one
// peer) and `refused` (a peer's request refused, with the reason).
// The network event registry holds the event classes built so far.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/Object.hpp"

namespace mining {
class Player;
}

namespace rt::io {
class Input;
class Output;
}  // namespace rt::io

namespace mining::network {

namespace event {
class NetworkEvent;
}

class Server : public rt::Object {
 public:
  RT_CLASS(Server)

  // The hosted session, or null.
  static rt::Ref<Server> instance;
  // Players a hosted session takes.
  static int32_t MAX_PLAYERS;
  // The TCP port of a hosted session.
  static int32_t PORT;
  // Network event classes by code; null before registerAll.
  static rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> events;
  // The session's player names.
  static rt::Ref<rt::Array<rt::String>> playerNames;
  // The local player's name in the session.
  static rt::String localName;
  // The connection-error keys; a key's index is what travels to the peer.
  static rt::Ref<rt::Array<rt::String>> ERRORS;
  // Why the next disconnect happens (a connection error, "timeout"), or null.
  static rt::String disconnectReason;
  // The transfer record of a whole player: its world-object record (with
  // ids), its location id, paused and hidden values and its vehicle's drone
  // state. `loadPlayer` answers the player the record makes (null when it
  // makes none); `resolveDrone` looks the drone area up at once, else keeps
  // its id for later.
  static void savePlayer(const rt::Ref<mining::Player>& player, const rt::Ref<rt::io::Output>& out);
  static rt::Ref<mining::Player> loadPlayer(const rt::Ref<rt::io::Input>& in, bool resolveDrone);
  // Fills the network event registry (every event class by its code).
  static void registerAll();
  // Stops hosting; the remote players' tags go.
  static void stop();
  // Hosting starts: a blank session stands for the hosted one (when none
  // is set); the tags of the players of an earlier session go.
  static void start();
  // A player logged in: its tag fades in.
  static void onConnect(const rt::String& user, const rt::Ref<rt::Object>& player);
  // A player left the session: its tag fades out and its familiar is hidden.
  static void userLeft(const rt::String& user, const rt::Ref<mining::Player>& player);

  Server() = default;

  // The host's own user name.
  rt::String user;
  // While a test has set them: every event a forward posted, with the user
  // it travelled on behalf of (null: the host's own).
  rt::Ref<rt::DynArray> forwarded;
  rt::Ref<rt::DynArray> excluded;
  rt::Ref<rt::DynArray> sentTo = rt::make<rt::DynArray>();
  rt::Ref<rt::Array<rt::String>> sentToPeer = rt::make<rt::Array<rt::String>>();
  rt::Ref<rt::Array<rt::String>> refused = rt::make<rt::Array<rt::String>>();
  rt::Ref<rt::Array<rt::String>> refusedPeer = rt::make<rt::Array<rt::String>>();

  // Sends the event to every joined peer but `except` (null: none).
  void forwardEvent(const rt::Dynamic& event, const rt::Dynamic& except);
  // Sends an event from the host to its peers on behalf of `user` (the
  // sender left out; null: the host's own event). False when nothing was
  // posted: sends are blocked, or the event does not forward.
  bool forwardEvent(const rt::Ref<event::NetworkEvent>& event, const rt::String& user);
  // The host's own send: forwardEvent(event, null).
  bool sendEvent(const rt::Ref<event::NetworkEvent>& event);
  // Sends the event to one peer (by player name).
  void sendTo(const rt::String& peer, const rt::Dynamic& event);
  // Refuses a peer's request with the reason ("missing_area", "not_ready").
  void refuse(const rt::String& peer, const rt::String& reason);

  // ---- Received positions, shown on the main thread ----
  // Shows the position last received for the player (`__x`, `__y`,
  // `__flags`, read under its mutex): nothing for a player without health or
  // whose riding bit (1) disagrees with its vehicle; on foot its sprite
  // walks there (facing +1 when bit 0 is set, else -1) when it is in an area
  // and has one, else the player is moved at once. A ridden vehicle walks
  // there through its controller's `setPos`, else through its interior
  // backdrop's `setPos`, else it is moved at once. Interim: no session posts
  // it yet.
  // The familiar: while the received familiar flags carry bit 2 and the
  // player's area is shown, its familiar (summoned when none is out) moves
  // to the received familiar position (facing +1 when bit 1 is set, else
  // -1); otherwise it is hidden.
  static void displayPos(const rt::Ref<mining::Player>& player, double time);
};

}  // namespace mining::network
