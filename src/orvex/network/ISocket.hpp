#pragma once
// One connection of the network transport as a peer sees it: a reliable byte
// stream and single datagrams. The operating system's TCP and UDP pair
// (DefaultSocket, and ServerSocket on the hosting side) and the peer-to-peer
// packet socket of the GOG layer implement it.
//
// Every operation runs on the network thread of the session that owns the
// connection and never waits for incoming data. The transport lives off the
// traced object graph (plain C++ owners, plain byte buffers), since only the
// network thread touches it. Sends take `len` bytes of `bytes` from `pos`;
// reads copy into `buffer` from offset 0.

#include <cstdint>
#include <span>
#include <vector>

namespace orvex::network {

class ISocket {
 public:
  virtual ~ISocket() = default;
  // True when all `len` bytes were written to the stream.
  virtual bool sendReliable(std::span<const uint8_t> bytes, int pos, int len) = 0;
  // True when the bytes went out as one datagram.
  virtual bool sendUnreliable(std::span<const uint8_t> bytes, int pos, int len) = 0;
  // Sends every one of `datagrams` as a datagram of its own, in order, and
  // gives how many went out. A socket over the system's UDP hands the whole
  // batch over in one call; by default each goes through sendUnreliable.
  virtual int sendUnreliableBatch(const std::vector<std::span<const uint8_t>>& datagrams) {
    int sent = 0;
    for (std::span<const uint8_t> d : datagrams) sent += sendUnreliable(d, 0, static_cast<int>(d.size())) ? 1 : 0;
    return sent;
  }
  // Stream bytes copied to `buffer`; 0 when none are waiting.
  virtual int readReliable(std::span<uint8_t> buffer) = 0;
  // The length of the one datagram copied to `buffer`; 0 when none is waiting.
  virtual int readUnreliable(std::span<uint8_t> buffer) = 0;
  virtual bool isConnected() = 0;
  virtual void close() = 0;
  // Sends stream bytes a socket held back to send them together: the owner
  // calls it once it has written what it had (a network thread after each
  // pass, and before it waits for answers). Sockets that hold nothing back
  // do nothing.
  virtual void flush() {}
};

}  // namespace orvex::network
