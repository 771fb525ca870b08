#pragma once
// An IPv4 UDP socket for the game's network transport: created non-blocking,
// bound to one address and port, sending one datagram to an address and
// receiving one datagram with its sender's address, never waiting. A
// datagram larger than the receiving buffer is consumed and reported as
// Oversized, never handed out cut short. Closing is idempotent and the
// destructor closes.
//
// Receiving takes the waiting datagrams from the system up to kReceiveBatch
// at a time into slots of kSlot bytes and hands them out one per call, so a
// burst costs one system call instead of one per datagram; a receive into
// a buffer larger than a slot reads straight from the system (after the
// datagrams already taken), so no buffer size changes what is delivered.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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
  // Sends each of `datagrams` as one datagram to the same address, in
  // order, handing the system many at a time (one call per kBatch); gives
  // how many it took whole. Stops at the first the system refuses.
  size_t sendBatchTo(int32_t host, uint16_t port, const std::vector<std::span<const uint8_t>>& datagrams) noexcept;
  static constexpr size_t kBatch = 64;
  // Takes at most one waiting datagram: Data with its length in n (0 for an
  // empty datagram) and its sender in host and port, WouldBlock, Oversized
  // (dropped; the sender is filled) or Error.
  Outcome receive(std::span<uint8_t> buffer, size_t& n, int32_t& host, uint16_t& port) noexcept;

  bool isOpen() const { return fd_ >= 0; }
  void close() noexcept;

  static constexpr size_t kSlot = 4096;
  static constexpr size_t kReceiveBatch = 32;

 private:
  struct Taken {
    size_t length;  // the datagram's whole length (above kSlot: cut short, so Oversized)
    int32_t host;
    uint16_t port;
  };
  // Fills the slots from the system; false when nothing was waiting or on
  // an error (then `error` is set).
  bool takeBatch(bool& error) noexcept;
  Outcome receiveOne(std::span<uint8_t> buffer, size_t& n, int32_t& host, uint16_t& port) noexcept;

  int fd_;
  std::vector<uint8_t> slots_;  // kReceiveBatch slots of kSlot bytes, made at the first batched receive
  std::vector<Taken> taken_;
  size_t next_ = 0;  // the first datagram of taken_ not handed out yet
};

}  // namespace platform::net
