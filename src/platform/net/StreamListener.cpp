#include "platform/net/StreamListener.hpp"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/net/Ipv4.hpp"
#include "runtime/Throw.hpp"

namespace platform::net {

StreamListener::StreamListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
  if (fd_ < 0) {
    const int e = errno;
    rt::throwString("Unable to open a stream socket: " + SocketIo::reason(e));
  }
  int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

StreamListener::~StreamListener() { close(); }

void StreamListener::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void StreamListener::listen(int32_t host, uint16_t port, int backlog) {
  const std::string where = Ipv4::text(host) + ":" + std::to_string(port);
  if (fd_ < 0) rt::throwString("Unable to listen on " + where + ": the socket is closed");
  sockaddr_in a = Ipv4::toSockaddr(host, port);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, backlog) != 0) {
    const int e = errno;
    rt::throwString("Unable to listen on " + where + ": " + SocketIo::reason(e));
  }
}

uint16_t StreamListener::port() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return Ipv4::portOf(a);
}

std::unique_ptr<StreamSocket> StreamListener::accept() noexcept {
  if (fd_ < 0) return nullptr;
  // Ask first whether a connection waits: the system makes (and then
  // frees) a whole socket for an accept that finds none, which costs an
  // idle host's poll loop far more than this check.
  pollfd ready{fd_, POLLIN, 0};
  if (::poll(&ready, 1, 0) <= 0 || (ready.revents & POLLIN) == 0) return nullptr;
  for (;;) {
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      try {
        return std::make_unique<StreamSocket>(fd);
      } catch (...) {
        ::close(fd);
        return nullptr;
      }
    }
    if (errno == EINTR) continue;
    // Would-block (none waiting), a connection that died while waiting, or
    // out of descriptors: nothing to hand out now.
    return nullptr;
  }
}

}  // namespace platform::net
