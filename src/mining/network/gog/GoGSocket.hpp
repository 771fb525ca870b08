#pragma once
// One GOG Galaxy user as a connection of the network transport: the
// reliable stream and the datagrams of the peer above travel as GOG
// peer-to-peer packets (GoGNetwork's send and read). The joining side uses
// one toward the lobby owner in place of a DefaultSocket when the session's
// address begins with "gogid:"; the host's MultiServer makes one per GOG
// player.
//
// The stream goes as reliable packets of at most 1024 bytes, read back one
// packet per read; each datagram is one unreliable packet. Reads take only
// this user's packets: a packet from anyone else is taken off and dropped.
// The socket is open from construction (there is no connecting step) and
// closes on `close`, on a failed reliable send (the stream has a hole from
// then on, as a DefaultSocket closes on a failed write) or when the lobby
// reports its user left; it never reopens. Closing forgets the user's
// handshake, so a new socket for the same user starts a new one. Sends and
// reads add to DefaultSocket's traffic counters.
//
// Threads: everything runs on the session's network thread except the
// lobby's member-left notice, which arrives on the main thread; `connected`
// is atomic and the notice reaches the socket through GoGNetwork's
// thread-safe registry of open sockets (never through the main thread's
// event dispatcher, whose listener list the network thread must not touch).

#include <atomic>
#include <cstdint>
#include <span>

#include "orvex/network/ISocket.hpp"

namespace mining::network::gog {

class GoGSocket : public orvex::network::ISocket {
 public:
  // Largest reliable packet: longer stream sends are cut into packets of this size.
  static constexpr int kChunk = 1024;

  explicit GoGSocket(int64_t user);
  ~GoGSocket() override;
  GoGSocket(const GoGSocket&) = delete;
  GoGSocket& operator=(const GoGSocket&) = delete;

  bool sendReliable(std::span<const uint8_t> bytes, int pos, int len) override;
  bool sendUnreliable(std::span<const uint8_t> bytes, int pos, int len) override;
  int readReliable(std::span<uint8_t> buffer) override;
  int readUnreliable(std::span<uint8_t> buffer) override;
  bool isConnected() override { return connected_.load(); }
  void close() override;

  // The lobby's notice that a member left: closes the socket when it is this user.
  void disconnect(int64_t member);
  int64_t user() const { return user_; }

 private:
  int read(std::span<uint8_t> buffer, bool reliable);

  const int64_t user_;
  std::atomic<bool> connected_{true};
};

}  // namespace mining::network::gog
