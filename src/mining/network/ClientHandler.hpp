#pragma once
// The host's handler of one remote player: a peer of the host's network
// thread (ServerThread) and, for the events it receives, their connection.
//
// Login, on the network thread: the first reliable message must be the
// version tag "np" (anything else: "bad_ver"); the second is the user name
// (UTF-8). A name already in the session's users is refused with "exists",
// an address on the ban list with "reject". An accepted user is entered in
// the thread's users and, once, in the user list (under the session mutex),
// and the main thread learns of it; its player arrives as its first event
// (the player event binds it through connectUser with `quiet`). A newcomer
// beyond MAX_PLAYERS is refused with "full" when made. A refusal sends the
// error key's index as a one-byte reliable message, keeps the key as the
// disconnect reason and ends the connection.
//
// Every later reliable message, and every datagram but the position
// datagrams of sequenced channel 0, is an event message: its bytes are
// copied and posted to the main thread (Server::receive). A position
// datagram is stored in the player's published fields at once.
//
// `onDisconnect` runs once, however often the transport, a refusal or the
// silence check call it.
//
// The IConnection side is called on the main thread by the events it
// executes: `sendEvent` frames there and posts the bytes to the network
// thread, `fail` posts the refusal; `connectUser` takes only the login's
// quiet binding ("Only the server can issue connection events" otherwise),
// `disconnectUser` always throws. The name is fixed before the main thread
// first hears of the handler.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "mining/network/IConnection.hpp"
#include "orvex/network/OrvexPeer.hpp"

namespace mining {
class Player;
}

namespace mining::network {

class ServerThread;

class ClientHandler : public orvex::network::OrvexPeer,
                      public IConnection,
                      public std::enable_shared_from_this<ClientHandler> {
 public:
  // The version tag of this protocol.
  static constexpr const char* kVersion = "np";
  // The connection-error keys in wire order (Server::ERRORS).
  static const std::vector<std::string>& errorKeys();
  // The key's index, or -1.
  static int errorIndex(const std::string& key);
  // The address form that bans: a connection key "<host>:<port>" without
  // its port; "steamid:" and "gogid:" ids whole.
  static std::string banAddress(const std::string& peerAddress);

  ClientHandler(ServerThread& thread, std::shared_ptr<orvex::network::ISocket> sock, const std::string& key);

  // Network thread state.
  std::string user;
  std::atomic<mining::Player*> player{nullptr};
  const std::string peerAddress;
  bool started = false;
  double timestamp = 0;
  // The player's health is above 0 (published by the main thread).
  std::atomic<bool> alive{true};
  // True from the accepted name on.
  bool named() const { return named_; }
  bool disconnected() const { return disconnected_; }

  void onMessage(std::vector<uint8_t> message) override;
  void onUnreliableMessage(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) override;
  void onDisconnect() override;
  // Sends the key's index as a one-byte reliable message, keeps the key as
  // the disconnect reason and ends the connection (network thread).
  void mainFail(const std::string& key);

  // IConnection, main thread.
  void sendEvent(const rt::Ref<event::NetworkEvent>& event) override;
  void fail(const rt::String& reason) override;
  void connectUser(const rt::String& user, const rt::Ref<mining::Player>& player, bool quiet) override;
  void disconnectUser(const rt::String& user) override;
  rt::String fromUser() const override;

 private:
  void login(const std::vector<uint8_t>& message);
  ServerThread& thread_;
  bool counted_ = false;
  bool versionOk_ = false;
  bool named_ = false;
  bool disconnected_ = false;
};

}  // namespace mining::network
