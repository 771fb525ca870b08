#pragma once
// One connection of the network transport over the operating system's
// sockets: a TCP stream for reliable traffic and a UDP socket for single
// datagrams, the datagram side always on the stream's port + 1 at both ends.
// A joining game opens one with `connect`; the host's socket server wraps
// each accepted stream in a ServerSocket, which shares the server's UDP
// socket.
//
// A socket is born connected and closes for good through `close`, or by
// itself when a stream write fails or a stream read meets the end of the
// stream or an error; after that sends return false and count nothing and
// reads return 0. Reads never wait; a stream write sends every byte before
// it returns. Datagrams are accepted only from `peerAddress`; others are
// consumed and dropped. Used by one network thread only, so no locks; it is a
// plain C++ object off the traced graph.
//
// Stream writes are handed to the system as "more follows" and go out at the
// next `flush` (or once a segment fills): the messages of one pass of the
// network thread share segments, and the stream runs without Nagle's delay,
// so a message waits for the end of its pass, never for the peer's delayed
// acknowledgement.
//
// The traffic counters are process-wide: every send adds the bytes it was
// handed (before the send, so a failed send still counts), every read the
// bytes it received, on whatever thread runs the sockets; the debug overlay
// takes both once per sample on the main thread. `take` reads and resets a
// counter in one atomic exchange, so bytes added between a separate read and
// reset are never lost. `__latency` is the last measured round trip in
// milliseconds (0 at start). Scripts reach the three by name as static fields
// of "com.tamsinvoll.orvex.network.DefaultSocket" (reading, writing; a write
// stores the converted value). Resetting the statics sets all three to 0.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "orvex/network/Address.hpp"
#include "orvex/network/ISocket.hpp"
#include "platform/net/DatagramSocket.hpp"
#include "platform/net/StreamSocket.hpp"

namespace orvex::network {

class DefaultSocket : public ISocket {
 public:
  // The local ends of a joining game's connection before it connects: a
  // stream bound to a port S and a datagram socket bound to S + 1, where
  // the host sends its datagrams.
  struct LocalPair {
    std::unique_ptr<platform::net::StreamSocket> stream;
    std::shared_ptr<platform::net::DatagramSocket> datagrams;
  };
  // Ports tried for a local pair before giving up.
  static constexpr int kPairTries = 32;
  // How long a connect waits for the host's machine to answer.
  static constexpr double kConnectSeconds = 10.0;

  // Opens a connection to a host listening on port (stream) and port + 1
  // (datagrams): resolves host (a name or a dotted address), binds a local
  // pair on `bindHost` (every interface unless a caller narrows it;
  // `bindLocalPair`), then connects the stream from it, waiting at most
  // kConnectSeconds. Every failure throws with a clear message ("Unable to
  // resolve host: …", "Unable to connect to …", "Unable to bind a datagram
  // port beside the stream's …", "Invalid port: …") and leaves no socket open.
  static std::unique_ptr<DefaultSocket> connect(const std::string& host, int port, int32_t bindHost = Address::ANY);
  // As `connect`, to `host` (an Ipv4 value) from a local pair already bound
  // (`bindLocalPair`).
  static std::unique_ptr<DefaultSocket> connectFrom(LocalPair local, int32_t host, int port);
  // Binds a stream and a datagram socket on `bindHost` at ports S and S + 1,
  // both free: the stream at each port of `firstTries` in turn, then at
  // ports the system picks, until the port after the stream's is free for
  // datagrams too; kPairTries ports in all. Another program may hold the
  // port after the one the system gives the stream, so the joiner looks for
  // a pair rather than fail. The streams tried are held until the search
  // ends, so the system never hands one out twice. Throws "Unable to bind a
  // datagram port beside the stream's on <a.b.c.d> (<n> ports tried): <the
  // last reason>".
  static LocalPair bindLocalPair(int32_t bindHost, std::span<const uint16_t> firstTries = {});
  // Pairs a stream connected already (its local port the system's choice):
  // switches it to non-blocking, opens and binds the datagram socket on
  // `bindHost` at the stream's local port + 1 and pairs the two, datagrams
  // going to `peerDatagrams`. If the bind throws (that port may be taken;
  // `connect` never meets this, as it picks its ports before connecting),
  // the stream is closed before the error leaves.
  static std::unique_ptr<DefaultSocket> pair(std::unique_ptr<platform::net::StreamSocket> stream,
                                             Address peerDatagrams, int32_t bindHost = Address::ANY);

  DefaultSocket(std::shared_ptr<platform::net::DatagramSocket> unreliable,
                std::unique_ptr<platform::net::StreamSocket> reliable, Address peerAddress);
  ~DefaultSocket() override;
  DefaultSocket(const DefaultSocket&) = delete;
  DefaultSocket& operator=(const DefaultSocket&) = delete;

  // Bytes `pos` to `pos + len - 1` of `bytes`; a range outside `bytes` throws
  // "OutsideBounds" and sends nothing.
  bool sendReliable(std::span<const uint8_t> bytes, int pos, int len) override;
  bool sendUnreliable(std::span<const uint8_t> bytes, int pos, int len) override;
  int sendUnreliableBatch(const std::vector<std::span<const uint8_t>>& datagrams) override;
  int readReliable(std::span<uint8_t> buffer) override;
  int readUnreliable(std::span<uint8_t> buffer) override;
  bool isConnected() override { return connected; }
  // Closes the datagram socket, then the stream, once.
  void close() override;
  // Sends the stream bytes written since the last flush.
  void flush() override;

  const Address& getPeerAddress() const { return peerAddress; }
  // The local port of the stream (0 once closed).
  int localPort() const;

  static std::atomic<int64_t> __bytes_up;
  static std::atomic<int64_t> __bytes_down;
  static std::atomic<double> __latency;

  // Any thread.
  static void addBytesUp(int64_t n) { __bytes_up.fetch_add(n, std::memory_order_relaxed); }
  static void addBytesDown(int64_t n) { __bytes_down.fetch_add(n, std::memory_order_relaxed); }
  static void setLatency(double ms) { __latency.store(ms, std::memory_order_relaxed); }
  // The counter's value, leaving 0 in its place (one exchange).
  static int64_t take(std::atomic<int64_t>& counter) { return counter.exchange(0, std::memory_order_relaxed); }
  static int64_t takeBytesUp() { return take(__bytes_up); }
  static int64_t takeBytesDown() { return take(__bytes_down); }
  static double latency() { return __latency.load(std::memory_order_relaxed); }

 protected:
  // The bytes pos..pos+len-1 of bytes, or a throw of "OutsideBounds".
  static std::span<const uint8_t> slice(std::span<const uint8_t> bytes, int pos, int len);

  std::shared_ptr<platform::net::DatagramSocket> unreliable_socket;
  std::unique_ptr<platform::net::StreamSocket> reliable_socket;
  // Where datagrams go, and the only sender whose datagrams are accepted.
  Address peerAddress;
  bool connected = true;
  // Stream bytes were written since the last flush.
  bool unflushed_ = false;
};

}  // namespace orvex::network
