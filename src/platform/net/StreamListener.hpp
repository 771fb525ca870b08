#pragma once
// A listening IPv4 TCP socket for the game's network transport: created
// non-blocking with SO_REUSEADDR (a host that restarts can listen on its port
// again while old connections linger), bound to one address and port, and
// accepting without waiting.

#include <cstdint>
#include <memory>

#include "platform/net/StreamSocket.hpp"

namespace platform::net {

class StreamListener {
 public:
  // Throws "Unable to open a stream socket: <reason>".
  StreamListener();
  ~StreamListener();
  StreamListener(const StreamListener&) = delete;
  StreamListener& operator=(const StreamListener&) = delete;

  // Binds host (an Ipv4 value; Ipv4::kAny for every interface) at port (0:
  // one the system picks) and listens with `backlog` pending connections.
  // Throws "Unable to listen on <a.b.c.d>:<port>: <reason>".
  void listen(int32_t host, uint16_t port, int backlog);
  // The bound port (0 before listen or once closed).
  uint16_t port() const;

  // One waiting connection, non-blocking and close-on-exec, or null when
  // none is waiting, on any failure and once closed.
  std::unique_ptr<StreamSocket> accept() noexcept;

  bool isOpen() const { return fd_ >= 0; }
  void close() noexcept;

 private:
  int fd_;
};

}  // namespace platform::net
