#pragma once
// A session connection that records what events ask of it: the events sent
// to the game at its other end, the failures, and the users connected and
// disconnected. `from` is the user it answers for (null: a joined game's
// client); `refuseUserChanges` makes connectUser (when not quiet) and
// disconnectUser throw as the host's handlers do.

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/Throw.hpp"

namespace nettest {

class RecordingConnection : public mining::network::IConnection {
 public:
  explicit RecordingConnection(rt::String from = rt::String(), bool refuseUserChanges = false)
      : from(std::move(from)), refuseUserChanges(refuseUserChanges) {}

  struct Connected {
    rt::String user;
    rt::Ref<mining::Player> player;
    bool quiet;
  };

  rt::String from;
  bool refuseUserChanges;
  std::vector<rt::Ref<mining::network::event::NetworkEvent>> sent;
  std::vector<std::string> failures;
  std::vector<Connected> connected;
  std::vector<std::string> disconnected;

  void sendEvent(const rt::Ref<mining::network::event::NetworkEvent>& event) override { sent.push_back(event); }
  void fail(const rt::String& reason) override { failures.push_back(reason.std()); }
  void connectUser(const rt::String& user, const rt::Ref<mining::Player>& player, bool quiet) override {
    if (refuseUserChanges && !quiet) rt::throwString("Only the server can issue connection events");
    connected.push_back({user, player, quiet});
  }
  void disconnectUser(const rt::String& user) override {
    if (refuseUserChanges) rt::throwString("Only the server can issue disconnection events");
    disconnected.push_back(user.std());
  }
  rt::String fromUser() const override { return from; }
};

}  // namespace nettest
