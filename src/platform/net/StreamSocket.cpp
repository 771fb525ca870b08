/*
 * Opens, connects and moves bytes over one TCP descriptor that the object owns. A stream comes
 * connected from `connect`, in two steps from `bound` and then `connectTo`, or by wrapping a
 * descriptor that already exists; all three go through the constructor, which turns Nagle's delay
 * off. After that `writeAll` and `push` decide when segments leave, and `read` takes what has
 * arrived. The descriptor is the only state of the object, and -1 marks it closed.
 */
#include "platform/net/StreamSocket.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/Ipv4.hpp"
#include "runtime/Throw.hpp"

namespace platform::net {

std::unique_ptr<StreamSocket> StreamSocket::connect(int32_t host, uint16_t port) {
  const std::string where = Ipv4::text(host) + ":" + std::to_string(port);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const int e = errno;
    rt::throwString("Unable to connect to " + where + ": " + SocketIo::reason(e));
  }
  // The stream owns fd from here on, so each throw below closes it on the way out.
  auto s = std::make_unique<StreamSocket>(fd);
  sockaddr_in a = Ipv4::toSockaddr(host, port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return s;
  // errno is copied before the message is built, since the string work and the calls in it may
  // change errno.
  const int e = errno;
  if (e != EINTR) rt::throwString("Unable to connect to " + where + ": " + SocketIo::reason(e));
  // A signal cut the wait short; the connection goes on in the background.
  while (SocketIo::waitFor(fd, POLLOUT, 86400) == 0) {
  }
  // Being writable only says that the attempt has ended. SO_ERROR says how: 0 for a made
  // connection, otherwise the errno value of the failure.
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err != 0) rt::throwString("Unable to connect to " + where + ": " + SocketIo::reason(err));
  return s;
}

std::unique_ptr<StreamSocket> StreamSocket::bound(int32_t localHost, uint16_t localPort) {
  const std::string where = std::to_string(localPort) + " on " + Ipv4::text(localHost);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const int e = errno;
    rt::throwString("Unable to bind stream port " + where + ": " + SocketIo::reason(e));
  }
  auto s = std::make_unique<StreamSocket>(fd);
  sockaddr_in a = Ipv4::toSockaddr(localHost, localPort);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    const int e = errno;
    rt::throwString("Unable to bind stream port " + where + ": " + SocketIo::reason(e));
  }
  return s;
}

void StreamSocket::connectTo(int32_t host, uint16_t port, double seconds) {
  const std::string where = Ipv4::text(host) + ":" + std::to_string(port);
  if (fd_ < 0) rt::throwString("Unable to connect to " + where + ": the socket is closed");
  // In blocking mode ::connect would wait as long as the system likes. Non-blocking, it returns at
  // once and the wait below can keep to `seconds`.
  if (!SocketIo::setNonBlocking(fd_, true)) {
    const int e = errno;
    rt::throwString("Unable to connect to " + where + ": " + SocketIo::reason(e));
  }
  sockaddr_in a = Ipv4::toSockaddr(host, port);
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    const int e = errno;
    // Both values mean that the attempt goes on in the background; any other is a final refusal.
    if (e != EINPROGRESS && e != EINTR) rt::throwString("Unable to connect to " + where + ": " + SocketIo::reason(e));
    const int ready = SocketIo::waitFor(fd_, POLLOUT, seconds);
    if (ready == 0) {
      // std::to_string writes six decimals, so the zeros and then a bare point are cut: 2.5 goes
      // from "2.500000" to "2.5", and 3 from "3.000000" through "3." to "3".
      std::string limit = std::to_string(seconds);
      limit.erase(limit.find_last_not_of('0') + 1);
      if (!limit.empty() && limit.back() == '.') limit.pop_back();
      rt::throwString("Unable to connect to " + where + ": no answer within " + limit + " s");
    }
    // A failed wait has its reason in errno; after a successful one the reason, if any, comes from
    // SO_ERROR.
    int err = ready < 0 ? errno : 0;
    socklen_t len = sizeof err;
    if (ready > 0 && ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err != 0) rt::throwString("Unable to connect to " + where + ": " + SocketIo::reason(err));
  }
  // Only a made connection gets here. The throws after the switch to non-blocking leave the
  // descriptor open and in that mode.
  if (!SocketIo::setNonBlocking(fd_, false)) {
    const int e = errno;
    rt::throwString("Unable to connect to " + where + ": " + SocketIo::reason(e));
  }
}

namespace {

// For measurement only: CRAGMERE_NET_NODELAY=0 in the environment runs every
// stream the way streams once ran, with Nagle's delay and each write sent as
// it comes (no "more follows", nothing pushed), so that a benchmark can
// count that way's segments beside today's. Read once per process.
bool coalescing() noexcept {
  // A function-local static is initialised once even when several threads arrive together. Only
  // the exact value "0" turns coalescing off; unset or any other text leaves it on.
  static const bool on = [] {
    const char* v = std::getenv("CRAGMERE_NET_NODELAY");
    return !(v && std::string_view(v) == "0");
  }();
  return on;
}

// Turns Nagle's delay off; setting it again also sends what is held. Not a
// TCP stream (a socket pair in tests): nothing to do.
void noDelay(int fd) noexcept {
  const int on = 1;
  if (fd >= 0 && coalescing()) (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

StreamSocket::StreamSocket(int fd) : fd_(fd) { noDelay(fd_); }

void StreamSocket::push() noexcept { noDelay(fd_); }

StreamSocket::~StreamSocket() { close(); }

// Setting -1 makes a second call do nothing, and keeps the destructor from closing a number the
// system may have given to another file since.
void StreamSocket::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool StreamSocket::setBlocking(bool on) { return fd_ >= 0 && SocketIo::setNonBlocking(fd_, !on); }

StreamSocket::Outcome StreamSocket::read(std::span<uint8_t> buffer, size_t& n) noexcept {
  n = 0;
  if (fd_ < 0) return Outcome::Error;
  // recv with a length of 0 returns 0, which would look like the peer's end of the stream below.
  if (buffer.empty()) return Outcome::WouldBlock;
  const size_t want = buffer.size() < size_t(INT_MAX) ? buffer.size() : size_t(INT_MAX);
  for (;;) {
    // MSG_DONTWAIT covers this one call, so the read does not wait even when the descriptor is in
    // blocking mode.
    ssize_t r = ::recv(fd_, buffer.data(), want, MSG_DONTWAIT);
    if (r > 0) {
      n = static_cast<size_t>(r);
      return Outcome::Data;
    }
    if (r == 0) return Outcome::End;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Outcome::WouldBlock;
    return Outcome::Error;
  }
}

// An empty span on an open socket succeeds without a send. A false result may come after some of
// the bytes have gone out, and the caller is not told how many.
bool StreamSocket::writeAll(std::span<const uint8_t> bytes, bool more) noexcept {
  if (fd_ < 0) return false;
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a signal. The flags
  // stay the same for every part of a split write.
  const int flags = MSG_NOSIGNAL | (more && coalescing() ? MSG_MORE : 0);
  while (left > 0) {
    ssize_t r = ::send(fd_, p, left, flags);
    if (r > 0) {
      p += r;
      left -= static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Non-blocking mode with a full buffer: wait for room, as a blocking
      // write would.
      if (SocketIo::waitFor(fd_, POLLOUT, 86400) < 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

bool StreamSocket::localAddress(int32_t& host, uint16_t& port) const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  // The family check turns away sockets that are not IPv4, such as a local socket pair, whose
  // address would be misread. On false, host and port keep their old values.
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET) return false;
  host = Ipv4::hostOf(a);
  port = Ipv4::portOf(a);
  return true;
}

bool StreamSocket::peerAddress(int32_t& host, uint16_t& port) const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (fd_ < 0 || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET) return false;
  host = Ipv4::hostOf(a);
  port = Ipv4::portOf(a);
  return true;
}

}  // namespace platform::net
