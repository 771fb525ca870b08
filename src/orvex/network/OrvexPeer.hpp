#pragma once
// One end of one connection of the network transport: it owns the
// connection's socket and its channel set, frames reliable messages on the
// stream, reassembles incoming frames however the stream cuts them, passes
// datagrams to the channel set and hands everything up through overridable
// hooks. The joining side's end (OrvexClient) and the host's per-connection
// handlers (made by OrvexServer::createPeer) are peers.
//
// Stream frame, little-endian, frames back to back: a u16 payload length N
// and N bytes. A length of FF FF is an escape: a u32 length follows, then
// that many bytes, so messages of 65,535 bytes or more (a compressed area
// record can pass 64 KB) travel too while shorter frames are unchanged. A
// 3-byte message 01 02 03 travels as 03 00 01 02 03; 65,535 bytes as
// FF FF FF FF 00 00 and the payload.
//
// A frame may announce at most kMaxFrame bytes. A longer announcement (from
// a broken or hostile peer) ends the connection: the peer records the reason
// in `closeReason`, closes its socket and reads nothing more; the owner
// notices through `isConnected` as for any lost connection. The buffer of a
// frame is reserved up to kReserveAhead bytes when its length arrives and
// grows only as its bytes arrive beyond that, so an announcement costs no
// more memory than the bytes actually sent. `sendReliable` refuses a message
// above the cap (false, nothing sent).
//
// One network thread uses a peer: no locks, and the hooks run on that
// thread, called only from inside the reads (which the owner's
// `updateTimeout` drives). The buffer of length prefixes is per thread, so a
// host thread and a client thread run in one process. A plain C++ object off
// the traced graph.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "orvex/network/ISocket.hpp"
#include "orvex/network/OrvexChannels.hpp"

namespace orvex::network {

class OrvexPeer {
 public:
  // The u16 length that announces a u32 length after it.
  static constexpr uint32_t kLongFrame = 0xFFFF;
  // The largest frame a peer sends or accepts: 64 MiB, ten times the
  // compressed area records of several MB that the session sends whole,
  // while a stray length (a u32 read from garbage) is refused.
  static constexpr uint32_t kMaxFrame = 64u << 20;
  // A frame's buffer is reserved whole up to this size (every message below
  // it is copied once), larger frames grow as their bytes arrive.
  static constexpr uint32_t kReserveAhead = 1u << 20;

  // The length prefixes of every send of this thread: two bytes, or six
  // with the escape.
  static thread_local std::array<uint8_t, 6> __short;

  // `sock` may be null and set by the owner before first use.
  explicit OrvexPeer(std::shared_ptr<ISocket> sock = nullptr);
  virtual ~OrvexPeer() = default;
  OrvexPeer(const OrvexPeer&) = delete;
  OrvexPeer& operator=(const OrvexPeer&) = delete;

  std::shared_ptr<ISocket> sock;
  OrvexChannels channels;

  // One frame: true only when the length and the payload both went onto the
  // stream. A message above kMaxFrame, or no socket, sends nothing (false).
  bool sendReliable(std::span<const uint8_t> message);
  // Queues on sequenced channel `channel` (0 or more) until the next update,
  // or sends at once as one unsequenced datagram (negative). False when the
  // channel set refuses the message, or there is no socket.
  bool sendUnreliable(std::span<const uint8_t> message, int32_t channel);
  // Sends the channel set's due traffic.
  virtual void sendUpdate();
  // Sends what the socket held back of this pass's stream writes.
  void flush() {
    if (sock) sock->flush();
  }

  // The first `len` bytes of `bytes` as the next piece of the stream; each
  // completed message goes to onMessage, in stream order.
  void readReliable(std::span<const uint8_t> bytes, int len);
  // The first `len` bytes of `bytes` as one received datagram.
  void readUnreliable(std::span<const uint8_t> bytes, int len);

  // One message handed up by the channel set: bytes pos to pos + len - 1,
  // valid only during the call; channel -1 for an unsequenced datagram.
  virtual void onUnreliableMessage(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel);
  // One complete reliable message, which the hook may keep.
  virtual void onMessage(std::vector<uint8_t> message);
  // Closes the socket (an error from the close is traced and ignored) and
  // drops a half-received frame. Subclasses extend it to end the session's
  // use of the connection.
  virtual void onDisconnect();

  // The first length byte of a frame whose second has not arrived, or -1.
  int rolloverByte() const { return headerFill_ == 1 ? header_[0] : -1; }
  // True while a frame's length has arrived and its payload has not.
  bool messageOpen() const { return open_; }
  // The room held for the message being assembled.
  size_t pendingCapacity() const { return nextPacket_.capacity(); }
  // Why the peer ended the connection itself; empty when it has not.
  const std::string& closeReason() const { return closeReason_; }

 private:
  // Ends the connection for a stream fault: records why and closes.
  void fail(std::string reason);
  // Drops a half-received frame and closes the socket (an error from the
  // close is traced and ignored): what a disconnect and a stream fault share.
  void dropAndClose();
  // The bytes a frame of length n takes before its payload, written to
  // __short; 0 when n cannot be framed.
  static int writeLength(uint64_t n);
  // Hands up the frame being assembled and returns to between messages.
  void finishMessage();

  OrvexChannels::Handler handler_;
  // The incoming message being assembled (open_ while it is) and its
  // announced length.
  std::vector<uint8_t> nextPacket_;
  uint32_t nextLength_ = 0;
  bool open_ = false;
  // The length bytes of the next frame gathered so far: two, or six after
  // the escape.
  std::array<uint8_t, 6> header_{};
  int headerFill_ = 0;
  std::string closeReason_;
};

}  // namespace orvex::network
