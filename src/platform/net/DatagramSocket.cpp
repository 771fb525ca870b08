#include "platform/net/DatagramSocket.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/net/Ipv4.hpp"
#include "runtime/Throw.hpp"

namespace platform::net {

DatagramSocket::DatagramSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
  if (fd_ < 0) {
    const int e = errno;
    rt::throwString("Unable to open a datagram socket: " + SocketIo::reason(e));
  }
}

DatagramSocket::~DatagramSocket() { close(); }

void DatagramSocket::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void DatagramSocket::bind(int32_t host, uint16_t port) {
  const std::string where = std::to_string(port) + " on " + Ipv4::text(host);
  if (fd_ < 0) rt::throwString("Unable to bind datagram port " + where + ": the socket is closed");
  sockaddr_in a = Ipv4::toSockaddr(host, port);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    const int e = errno;
    rt::throwString("Unable to bind datagram port " + where + ": " + SocketIo::reason(e));
  }
}

uint16_t DatagramSocket::port() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return Ipv4::portOf(a);
}

bool DatagramSocket::sendTo(int32_t host, uint16_t port, std::span<const uint8_t> bytes) noexcept {
  if (fd_ < 0) return false;
  sockaddr_in a = Ipv4::toSockaddr(host, port);
  for (;;) {
    ssize_t r = ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (r >= 0) return static_cast<size_t>(r) == bytes.size();
    if (errno != EINTR) return false;
  }
}

DatagramSocket::Outcome DatagramSocket::receive(std::span<uint8_t> buffer, size_t& n, int32_t& host,
                                                uint16_t& port) noexcept {
  n = 0;
  if (fd_ < 0) return Outcome::Error;
  const size_t room = buffer.size() < size_t(INT_MAX) ? buffer.size() : size_t(INT_MAX);
  for (;;) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // MSG_TRUNC makes the system report the datagram's whole length, so one
    // that did not fit is told apart from one that filled the buffer exactly.
    ssize_t r = ::recvfrom(fd_, buffer.data(), room, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&a), &len);
    if (r >= 0) {
      host = Ipv4::hostOf(a);
      port = Ipv4::portOf(a);
      if (static_cast<size_t>(r) > room) return Outcome::Oversized;
      n = static_cast<size_t>(r);
      return Outcome::Data;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Outcome::WouldBlock;
    return Outcome::Error;
  }
}

}  // namespace platform::net
