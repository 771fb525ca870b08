#pragma once
// The host's listener for both kinds of player: TCP and UDP players exactly
// as SocketServer serves them and, beside them, GOG Galaxy players, whose
// peer-to-peer packets it reads through GoGNetwork. A GOG player's key in
// the peer table is "gogid:" and its user id in decimal, beside the
// "<host>:<port>" keys of TCP players.
//
// Every read asks GOG first (one waiting packet of the matching channel,
// when the host is in its lobby and the sender's handshake is complete) and
// falls through to the sockets only when GOG gives nothing; so GOG packets
// are served before TCP and UDP data within each call. The host never sees a
// GOG connection request: the first data from a GOG user names a key with no
// peer, and the server end then asks `accept` with that key, which makes the
// user's GoGSocket. Used by the host's network thread only.

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "orvex/network/SocketServer.hpp"

namespace mining::network::gog {

class MultiServer : public orvex::network::SocketServer {
 public:
  static constexpr const char* kAddressPrefix = "gogid:";

  using SocketServer::SocketServer;

  // Null: the next waiting TCP connection (SocketServer's accept). A
  // "gogid:" key: a new GoGSocket for that user. Any other key: null.
  std::shared_ptr<orvex::network::ISocket> accept(const std::optional<std::string>& address) override;
  int readReliable(std::span<uint8_t> buffer) override;
  int readUnreliable(std::span<uint8_t> buffer) override;

  // The key of a GOG user: "gogid:" and the id in unsigned decimal.
  static std::string key(int64_t user);

 private:
  // Files a GOG read of length n under its sender's key.
  int handleReadGoG(int n);
};

}  // namespace mining::network::gog
