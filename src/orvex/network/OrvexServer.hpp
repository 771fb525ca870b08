#pragma once
// The hosting side's end: a table of peers over a socket server. Each call
// of `updateTimeout` drops the peers whose connection died (telling each
// onDisconnect() once, after removal), accepts at most one new connection,
// then polls all connections for at most about t seconds, handing each read
// to the peer of the connection it came from. `sendUpdate` runs every
// peer's channel update. The host's network thread extends it, overriding
// `createPeer` (its per-player handler) and `sendUpdate`; it has no thread
// of its own.
//
// Reads whose connection has no peer are dropped. A connection refused by
// `createPeer` (null) is never filed. A new peer under the key of a filed
// one replaces it, the old one told onDisconnect() first. Errors from the
// hooks reach the caller of `updateTimeout`. Used by one network thread
// only; plain C++ objects off the traced graph.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvex/network/ISocketServer.hpp"
#include "orvex/network/OrvexPeer.hpp"

namespace orvex::network {

class OrvexServer {
 public:
  static constexpr size_t kBufferSize = 4096;

  // The owner starts the socket server.
  explicit OrvexServer(std::unique_ptr<ISocketServer> sock);
  virtual ~OrvexServer() = default;
  OrvexServer(const OrvexServer&) = delete;
  OrvexServer& operator=(const OrvexServer&) = delete;

  // Flush, sweep, accept, then poll (see above) on NetworkClock; a pass that
  // reads nothing ends the poll at once, and t = 0 makes one pass.
  void updateTimeout(double t);
  // Calls sendUpdate() on every peer, in key order.
  virtual void sendUpdate();
  // Sends every peer's held-back stream writes (the owner calls it at the end
  // of each pass; `updateTimeout` does before it reads).
  void flush();
  // The peer of the socket server's last read, or one made for a connection
  // the server accepts by key alone; null when there is none.
  std::shared_ptr<OrvexPeer> getPeer();
  // Makes and files the peer of a new connection; null when refused.
  std::shared_ptr<OrvexPeer> onConnection(std::shared_ptr<ISocket> sock, const std::string& key);
  // Makes the peer of a new connection; null (the default) refuses it.
  virtual std::shared_ptr<OrvexPeer> createPeer(std::shared_ptr<ISocket> sock, const std::string& key);

  std::unique_ptr<ISocketServer> sock;
  std::map<std::string, std::shared_ptr<OrvexPeer>> peers;
  std::array<uint8_t, kBufferSize> buff{};
  // Keys of peers to drop in the current sweep; the host's network thread
  // adds the names of silent users to it for its own check.
  std::vector<std::string> disconnects;

 private:
  std::vector<std::string> sweep_;
};

}  // namespace orvex::network
