#pragma once
// The listening side of the network transport as the host's server end sees
// it: accepting connections, reading the streams and datagrams of all of
// them, and naming the connection each read belongs to by its key. The
// operating system's TCP and UDP pair (SocketServer) implements it, and the
// mixed server of the GOG layer extends that with peer-to-peer users.
//
// Every operation runs on the host's network thread and never waits. Reads
// copy into `buffer` from offset 0.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "orvex/network/ISocket.hpp"

namespace orvex::network {

class ISocketServer {
 public:
  virtual ~ISocketServer() = default;
  // Starts listening on port (stream) and port + 1 (datagrams).
  virtual void start(int port) = 0;
  // Stream bytes of one connection; 0 when none has any.
  virtual int readReliable(std::span<uint8_t> buffer) = 0;
  // The length of one datagram; 0 when none is waiting.
  virtual int readUnreliable(std::span<uint8_t> buffer) = 0;
  // The key of the connection of the last successful read or accept;
  // empty before the first.
  virtual const std::optional<std::string>& lastReadAddress() = 0;
  // With no address: a waiting new connection, already filed under its key
  // (which lastReadAddress then gives), or null. With an address: the
  // connection of a peer known only by that key, or null.
  virtual std::shared_ptr<ISocket> accept(const std::optional<std::string>& address) = 0;
  virtual void close() = 0;
};

}  // namespace orvex::network
