#pragma once
// An IPv4 UDP socket for the game's network transport: created non-blocking,
// bound to one address and port, sending one datagram to an address and
// receiving one datagram with its sender's address, never waiting. A
// datagram larger than the receiving buffer is consumed and reported as
// Oversized, never handed out cut short. Closing is idempotent and the
// destructor closes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/net/SocketIo.hpp"

namespace platform::net {

class DatagramSocket {
 public:
  using Outcome = SocketIo::Outcome;

  // Throws "Unable to open a datagram socket: <reason>".
  DatagramSocket();
  ~DatagramSocket();
  DatagramSocket(const DatagramSocket&) = delete;
  DatagramSocket& operator=(const DatagramSocket&) = delete;

  // Binds host (an Ipv4 value; Ipv4::kAny for every interface) at port (0:
  // one the system picks). Throws "Unable to bind datagram port <port> on
  // <a.b.c.d>: <reason>".
  void bind(int32_t host, uint16_t port);
  // The bound port (0 before bind or once closed).
  uint16_t port() const;

  // Sends bytes as one datagram; true when the system took it whole.
  bool sendTo(int32_t host, uint16_t port, std::span<const uint8_t> bytes) noexcept;
  // Takes at most one waiting datagram: Data with its length in n (0 for an
  // empty datagram) and its sender in host and port, WouldBlock, Oversized
  // (dropped; the sender is filled) or Error.
  Outcome receive(std::span<uint8_t> buffer, size_t& n, int32_t& host, uint16_t& port) noexcept;

  bool isOpen() const { return fd_ >= 0; }
  void close() noexcept;

 private:
  int fd_;
};

}  // namespace platform::net
