#pragma once
// The host's listening side over the operating system's sockets: one
// non-blocking TCP listener and one non-blocking UDP socket on the listening
// port + 1, shared by every connection. Each accepted stream becomes a
// ServerSocket filed in `connections` under its key, "<host>:<port>": the
// joining game's IPv4 value (see Address) and its stream's source port, both
// decimal (the session layer cuts the text before the colon to ban an
// address). A datagram is named by its sender: the key of its address and
// its port - 1, since a joining game binds its datagrams on its stream port
// + 1.
//
// Connections leave the table when a sweep (at each `accept` without an
// address) finds them closed, or when a new connection arrives under the
// same key (the old one is closed first). `close` ends listening and the
// datagram traffic of every connection, which keep their streams. Used by
// the host's network thread only; plain C++ objects off the traced graph.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvex/network/Address.hpp"
#include "orvex/network/ISocketServer.hpp"
#include "orvex/network/ServerSocket.hpp"
#include "platform/net/DatagramSocket.hpp"
#include "platform/net/StreamListener.hpp"

namespace orvex::network {

class SocketServer : public ISocketServer {
 public:
  // Pending connections the listener holds.
  static constexpr int kBacklog = 10;

  // Creates both sockets, non-blocking. They are bound by `start`, on
  // `bindHost` (every interface unless a caller narrows it, as tests do).
  explicit SocketServer(int32_t bindHost = Address::ANY);
  ~SocketServer() override;
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;

  // Listens on port, then binds the datagram socket on port + 1. Port 0
  // listens on a port the system picks, the datagrams on that port + 1. A
  // failure throws ("Invalid port: …", "Unable to listen on …", "Unable to
  // bind datagram port …"); when the datagram bind fails the listener is
  // closed again before the error leaves, so nothing stays bound (and a
  // later start may try again).
  void start(int port) override;
  int readReliable(std::span<uint8_t> buffer) override;
  int readUnreliable(std::span<uint8_t> buffer) override;
  const std::optional<std::string>& lastReadAddress() override { return recvAddress; }
  // This server cannot accept a peer named by key: with an address it
  // returns null at once and sweeps nothing.
  std::shared_ptr<ISocket> accept(const std::optional<std::string>& address) override;
  // Closes the listener, then the datagram socket; accepted streams stay.
  void close() override;

  // The listening port (0 before start or once closed).
  int port() const;
  // The key of a connection from host whose stream comes from port.
  static std::string key(int32_t host, int port);
  // The filed connection under key, or null.
  std::shared_ptr<ServerSocket> connection(const std::string& key) const;
  size_t connectionCount() const { return connections.size(); }

 protected:
  int32_t bindHost_;
  std::shared_ptr<platform::net::DatagramSocket> unreliable_socket;
  std::unique_ptr<platform::net::StreamListener> reliable_socket;
  // Ordered by key: the order decides only which connection is read first.
  std::map<std::string, std::shared_ptr<ServerSocket>> connections;
  std::optional<std::string> recvAddress;
  // The sender of the last datagram read.
  Address __addr;
  std::vector<std::string> disconnects;
};

}  // namespace orvex::network
