#pragma once
// One end of a session connection as the network events see it: on the host
// each connected peer's handler, on a joined game its client. Events receive
// it in `execute` to answer the game at the other end. Plain C++: the host's
// handlers live on its network thread, off the traced object graph.

#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining {
class Player;
}

namespace mining::network {

namespace event {
class NetworkEvent;
}

class IConnection {
 public:
  virtual ~IConnection() = default;
  // Sends the event to the game at the other end of this connection.
  virtual void sendEvent(const rt::Ref<event::NetworkEvent>& event) = 0;
  // Ends the connection with an error key of `Server.ERRORS` (a joined game
  // reports the failure; the host tells the peer and disconnects it).
  virtual void fail(const rt::String& reason) = 0;
  // A player of the session is (re)bound to its player object; on the host
  // only the login may do so (`quiet`), otherwise this throws.
  virtual void connectUser(const rt::String& user, const rt::Ref<mining::Player>& player, bool quiet) = 0;
  // A player left; the host refuses (only it issues departures).
  virtual void disconnectUser(const rt::String& user) = 0;
  // The user at the other end (the host's handler), or null (a joined game).
  virtual rt::String fromUser() const = 0;
};

}  // namespace mining::network
