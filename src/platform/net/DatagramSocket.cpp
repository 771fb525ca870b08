/*
 * Sends and receives IPv4 datagrams on a non-blocking socket, using batched system calls where it
 * can. `receive` hands out one datagram per call from a queue that `takeBatch` refills only when
 * it is empty; a buffer larger than a slot is then filled directly by `receiveOne`. Opening and
 * binding throw on failure, while sending and receiving report it through their results. `close`
 * also drops datagrams that were queued but not yet handed out.
 */
#include "platform/net/DatagramSocket.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/net/Ipv4.hpp"
#include "runtime/Throw.hpp"

namespace platform::net {

DatagramSocket::DatagramSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
  if (fd_ < 0) {
    // Saved at once, because building the message may itself change errno.
    const int e = errno;
    rt::throwString("Unable to open a datagram socket: " + SocketIo::reason(e));
  }
}

DatagramSocket::~DatagramSocket() { close(); }

void DatagramSocket::close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  // Marks the socket as closed, so a second `close`, such as the destructor's, does nothing to a
  // descriptor number the system may have reused.
  fd_ = -1;
  taken_.clear();
  next_ = 0;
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
  // Asks the system rather than remembering the number given to `bind`, so after binding port 0 it
  // answers the port the system picked; 0 means closed or failed.
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return Ipv4::portOf(a);
}

bool DatagramSocket::sendTo(int32_t host, uint16_t port, std::span<const uint8_t> bytes) noexcept {
  if (fd_ < 0) return false;
  sockaddr_in a = Ipv4::toSockaddr(host, port);
  for (;;) {
    ssize_t r = ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (r >= 0) return static_cast<size_t>(r) == bytes.size();
    // Only an interrupted call is repeated. A full send buffer also answers false, because the
    // socket does not wait.
    if (errno != EINTR) return false;
  }
}

// Returns how many datagrams, counted from the front, were sent, so the caller can go on from that
// index.
size_t DatagramSocket::sendBatchTo(int32_t host, uint16_t port,
                                   const std::vector<std::span<const uint8_t>>& datagrams) noexcept {
  if (fd_ < 0) return 0;
  sockaddr_in a = Ipv4::toSockaddr(host, port);
  std::array<mmsghdr, kBatch> headers{};
  std::array<iovec, kBatch> pieces{};
  size_t done = 0;
  while (done < datagrams.size()) {
    const size_t n = std::min(kBatch, datagrams.size() - done);
    for (size_t i = 0; i < n; ++i) {
      std::span<const uint8_t> d = datagrams[done + i];
      // `iovec` has no const form; sending only reads the bytes, so removing const is harmless
      // here.
      pieces[i] = iovec{const_cast<uint8_t*>(d.data()), d.size()};
      headers[i] = mmsghdr{};
      headers[i].msg_hdr.msg_name = &a;
      headers[i].msg_hdr.msg_namelen = sizeof a;
      headers[i].msg_hdr.msg_iov = &pieces[i];
      headers[i].msg_hdr.msg_iovlen = 1;
    }
    int r = ::sendmmsg(fd_, headers.data(), static_cast<unsigned>(n), MSG_NOSIGNAL);
    // Nothing was sent when the call was interrupted, so the same batch is built again from the
    // unchanged `done`.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return done;
    for (int i = 0; i < r; ++i) {
      // A datagram goes whole or not at all; a short count would be a fault of the system's.
      if (headers[static_cast<size_t>(i)].msg_len != datagrams[done + static_cast<size_t>(i)].size()) {
        return done + static_cast<size_t>(i);
      }
    }
    // The system may take only part of a batch: if it takes 3 of 5, the next round starts at the
    // fourth.
    done += static_cast<size_t>(r);  // a refused next one fails the next call
  }
  return done;
}

DatagramSocket::Outcome DatagramSocket::receive(std::span<uint8_t> buffer, size_t& n, int32_t& host,
                                                uint16_t& port) noexcept {
  n = 0;
  if (fd_ < 0) return Outcome::Error;
  if (next_ == taken_.size()) {
    // Checked only with an empty queue, so datagrams already taken are handed out first and keep
    // their order.
    if (buffer.size() > kSlot) return receiveOne(buffer, n, host, port);
    bool error = false;
    if (!takeBatch(error)) return error ? Outcome::Error : Outcome::WouldBlock;
  }
  const Taken& t = taken_[next_];
  const uint8_t* bytes = slots_.data() + next_ * kSlot;
  // Advanced before the size check, so an oversized datagram is dropped and the next call moves
  // on; its sender is still reported, with `n` left at 0.
  ++next_;
  host = t.host;
  port = t.port;
  // Both limits matter: a datagram longer than its slot was cut on arrival, so it is refused even
  // when the caller's buffer could hold all of it.
  if (t.length > kSlot || t.length > buffer.size()) return Outcome::Oversized;
  if (t.length > 0) std::memcpy(buffer.data(), bytes, t.length);
  n = t.length;
  return Outcome::Data;
}

bool DatagramSocket::takeBatch(bool& error) noexcept {
  if (slots_.empty()) {
    // The function is noexcept, so running out of memory has to become an error result here.
    try {
      slots_.resize(kReceiveBatch * kSlot);
      taken_.reserve(kReceiveBatch);
    } catch (...) {
      error = true;
      return false;
    }
  }
  // Emptied before the system call, so if that yields nothing the queue stays empty and the next
  // `receive` tries again.
  taken_.clear();
  next_ = 0;
  std::array<mmsghdr, kReceiveBatch> headers{};
  std::array<iovec, kReceiveBatch> pieces{};
  std::array<sockaddr_in, kReceiveBatch> from{};
  for (size_t i = 0; i < kReceiveBatch; ++i) {
    // Datagram i lands at i * kSlot, and `receive` finds it there by using the same index for
    // `taken_` and `slots_`.
    pieces[i] = iovec{slots_.data() + i * kSlot, kSlot};
    headers[i].msg_hdr.msg_name = &from[i];
    headers[i].msg_hdr.msg_namelen = sizeof from[i];
    headers[i].msg_hdr.msg_iov = &pieces[i];
    headers[i].msg_hdr.msg_iovlen = 1;
  }
  for (;;) {
    // MSG_TRUNC: a datagram longer than its slot reports its whole length
    // (msg_len), so it is told apart from one that filled the slot exactly.
    int r = ::recvmmsg(fd_, headers.data(), static_cast<unsigned>(kReceiveBatch), MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (r > 0) {
      for (int i = 0; i < r; ++i) {
        const mmsghdr& h = headers[static_cast<size_t>(i)];
        const bool cut = (h.msg_hdr.msg_flags & MSG_TRUNC) != 0;
        // If the system flags a cut but reports a length that would fit, kSlot + 1 is stored
        // instead, so `receive` still answers Oversized.
        taken_.push_back(Taken{cut && h.msg_len <= kSlot ? kSlot + 1 : h.msg_len,
                               Ipv4::hostOf(from[static_cast<size_t>(i)]),
                               Ipv4::portOf(from[static_cast<size_t>(i)])});
      }
      return true;
    }
    if (r < 0 && errno == EINTR) continue;
    // An empty socket is not an error: `error` stays false and `receive` answers WouldBlock.
    error = r < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
    return false;
  }
}

DatagramSocket::Outcome DatagramSocket::receiveOne(std::span<uint8_t> buffer, size_t& n, int32_t& host,
                                                   uint16_t& port) noexcept {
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
      // A length of 0 is a valid empty datagram and is returned as Data, not as an end of the
      // stream.
      n = static_cast<size_t>(r);
      return Outcome::Data;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Outcome::WouldBlock;
    return Outcome::Error;
  }
}

}  // namespace platform::net
