#pragma once
// A connected IPv4 TCP stream for the game's network transport (the HTTP
// client has its own, TcpSocket, with time-outs). Reads never wait, whatever
// the descriptor's mode, and tell apart nothing-ready, the peer's end of the
// stream and errors. `writeAll` sends every byte before it returns, waiting
// as long as the system needs to take them; writes never raise SIGPIPE.
// Closing is idempotent and the destructor closes.
//
// Streams run without Nagle's delay (TCP_NODELAY): a message goes out when
// its writer says so, not when the peer's delayed acknowledgement arrives. A
// writer with several messages at once marks all but the last as `more`, or
// marks all and calls `push` after them, so they share segments. For
// measurement only, CRAGMERE_NET_NODELAY=0 in the environment keeps Nagle's
// delay on and sends each write as it comes, as streams once did.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/net/SocketIo.hpp"

namespace platform::net {

class StreamSocket {
 public:
  using Outcome = SocketIo::Outcome;

  // Connects to host (an Ipv4 value) at port, waiting until the connection
  // is made or refused. The socket comes back in blocking mode. Throws
  // "Unable to connect to <a.b.c.d>:<port>: <reason>".
  static std::unique_ptr<StreamSocket> connect(int32_t host, uint16_t port);

  // A stream not yet connected, bound to `localHost` (an Ipv4 value) at
  // `localPort` (0: a free port the system picks), for a caller that must
  // know its own port before it connects (`connectTo`). Throws "Unable to
  // bind stream port <port> on <a.b.c.d>: <reason>".
  static std::unique_ptr<StreamSocket> bound(int32_t localHost, uint16_t localPort);
  // Connects a stream from `bound` to host at port, waiting at most
  // `seconds` for the connection to be made (a host whose machine never
  // answers is given up, not waited for as long as the system would). The
  // socket comes back in blocking mode. Throws "Unable to connect to
  // <a.b.c.d>:<port>: <reason>" ("no answer within <n> s" when it timed out).
  void connectTo(int32_t host, uint16_t port, double seconds);

  // Takes over a connected descriptor as it is.
  explicit StreamSocket(int fd);
  ~StreamSocket();
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  // False when the system refused, or the socket is closed.
  bool setBlocking(bool on);

  // Takes what is waiting, at most the buffer's length, without waiting:
  // Data with n > 0, WouldBlock, End or Error (n 0). An empty buffer reads
  // nothing and gives WouldBlock, never End.
  Outcome read(std::span<uint8_t> buffer, size_t& n) noexcept;
  // Writes every byte, repeating partial writes and waiting while the
  // system's buffer is full; false on an error or a closed socket. With
  // `more`, the system may hold a partial segment until more bytes or a
  // `push` come.
  bool writeAll(std::span<const uint8_t> bytes, bool more = false) noexcept;
  // Sends what `more` writes left waiting.
  void push() noexcept;

  // Own and peer address; false when the system cannot tell (or closed).
  bool localAddress(int32_t& host, uint16_t& port) const;
  bool peerAddress(int32_t& host, uint16_t& port) const;

  bool isOpen() const { return fd_ >= 0; }
  void close() noexcept;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace platform::net
