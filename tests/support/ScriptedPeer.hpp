#pragma once
// A raw session peer for program tests, on 127.0.0.1 only: `Peer` is a TCP
// connection to a hosting game that says what a test scripts (or nothing),
// `Host` a listening port pair that stands in for a hosting game and sends
// each connection what a test scripts (or nothing), then, when given, one
// made message after another for as long as the connection reads them (up
// to a number), while reading and dropping what it is sent. Messages are the session's stream frames (u16
// length, or FF FF and a u32 length). Every wait is bounded by its own time
// limit, and the host's thread ends by the lifetime it is given, or on
// `stop` (which the destructor calls and joins); every socket opened is
// closed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Frame = std::vector<uint8_t>;

// The pieces of a message body as the session writes them: a little-endian
// u16, a string behind its u16 length, and frames put end to end.
inline Frame u16(int v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)}; }
inline Frame str(const std::string& s) {
  Frame f(2 + s.size());
  f[0] = static_cast<uint8_t>(s.size() & 0xFF);
  f[1] = static_cast<uint8_t>(s.size() >> 8);
  std::copy(s.begin(), s.end(), f.begin() + 2);
  return f;
}
inline Frame cat(std::initializer_list<Frame> parts) {
  Frame all;
  for (const Frame& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A message as the session's stream carries it.
inline Frame streamFrame(const Frame& m) {
  Frame f;
  if (m.size() < 0xFFFF) {
    f = {static_cast<uint8_t>(m.size()), static_cast<uint8_t>(m.size() >> 8)};
  } else {
    f = {0xFF, 0xFF};
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(m.size() >> (8 * i)));
  }
  f.insert(f.end(), m.begin(), m.end());
  return f;
}

// The whole messages in a stream's bytes, in order (a cut-off last one is
// left out).
inline std::vector<Frame> streamMessages(const std::string& bytes) {
  std::vector<Frame> out;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t at = 0; at + 2 <= bytes.size();) {
    size_t n = static_cast<size_t>(p[at] | (p[at + 1] << 8)), head = 2;
    if (n == 0xFFFF) {
      if (at + 6 > bytes.size()) break;
      n = 0;
      for (int i = 0; i < 4; ++i) n |= static_cast<size_t>(p[at + 2 + i]) << (8 * i);
      head = 6;
    }
    if (at + head + n > bytes.size()) break;
    out.emplace_back(p + at + head, p + at + head + n);
    at += head + n;
  }
  return out;
}

inline sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// One TCP connection to 127.0.0.1:port, from `from` (another loopback
// address such as "127.0.0.7", so a test stands for several machines) when
// given.
class Peer {
 public:
  explicit Peer(int port, const char* from = nullptr) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    if (fd_ >= 0 && from) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      if (::inet_pton(AF_INET, from, &local.sin_addr) != 1 || (ntohl(local.sin_addr.s_addr) >> 24) != 127 ||
          ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        close();
    }
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) close();
  }
  ~Peer() { close(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool open() const { return fd_ >= 0; }
  // The stream's own address on this side, or false when closed.
  bool local(sockaddr_in& out) const {
    socklen_t n = sizeof out;
    return fd_ >= 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&out), &n) == 0;
  }
  bool send(const Frame& message) {
    const Frame f = streamFrame(message);
    return open() && ::send(fd_, f.data(), f.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(f.size());
  }
  // Reads what arrives within `limit`: the bytes, and whether the host
  // closed the connection.
  Frame read(std::chrono::milliseconds limit, bool* closed = nullptr) {
    Frame got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (open() && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      uint8_t buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        break;
      }
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A stand-in host on 127.0.0.1:port (the next port bound for datagrams):
// every connection is sent `script` at once and then nothing; what it sends
// is read and dropped.
class Host {
 public:
  // The n-th message sent after the script (n from 0).
  using Endless = std::function<Frame(size_t n)>;

  Host(int port, std::vector<Frame> script, std::chrono::seconds lifetime, Endless endless = {}, size_t most = 0)
      : script_(std::move(script)), endless_(std::move(endless)), most_(endless_ ? most : 0) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    datagrams_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = loopback(port), d = loopback(port + 1);
    listening_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
                 ::listen(listener_, 8) == 0 && datagrams_ >= 0 &&
                 ::bind(datagrams_, reinterpret_cast<const sockaddr*>(&d), sizeof d) == 0;
    if (listening_) thread_ = std::thread([this, lifetime] { run(lifetime); });
  }
  ~Host() { stop(); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  bool listening() const { return listening_; }
  int accepted() const { return accepted_.load(); }
  // The made messages sent in all.
  size_t sentMore() const { return sentMore_.load(); }
  void stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    for (int fd : {listener_, datagrams_})
      if (fd >= 0) ::close(fd);
    listener_ = datagrams_ = -1;
  }

 private:
  void run(std::chrono::seconds lifetime) {
    std::vector<int> peers;
    // Per connection: the made messages begun and the bytes still to send.
    std::vector<std::pair<size_t, Frame>> more;
    const auto end = std::chrono::steady_clock::now() + lifetime;
    while (running_ && std::chrono::steady_clock::now() < end) {
      std::vector<pollfd> wait{{listener_, POLLIN, 0}};
      for (size_t i = 0; i < peers.size(); ++i) {
        const bool writing = !more[i].second.empty() || more[i].first < most_;
        wait.push_back({peers[i], static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0});
      }
      if (::poll(wait.data(), wait.size(), 10) <= 0) continue;
      if (wait[0].revents & POLLIN) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd >= 0 && peers.size() < 16) {
          ++accepted_;
          for (const Frame& m : script_) {
            const Frame f = streamFrame(m);
            ::send(fd, f.data(), f.size(), MSG_NOSIGNAL);
          }
          peers.push_back(fd);
          more.emplace_back(0, Frame{});
        } else if (fd >= 0) {
          ::close(fd);
        }
      }
      std::vector<int> gone;
      for (size_t i = 1; i < wait.size(); ++i) {
        auto& [made, out] = more[i - 1];
        if (wait[i].revents & POLLOUT) {
          // A few messages at a time, as far as the connection takes them.
          for (int k = 0; k < 64 && (made < most_ || !out.empty()); ++k) {
            if (out.empty()) {
              out = streamFrame(endless_(made++));
              ++sentMore_;
            }
            const ssize_t n = ::send(wait[i].fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0) break;
            out.erase(out.begin(), out.begin() + n);
          }
        }
        if (!(wait[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        uint8_t buffer[4096];
        const ssize_t got = ::recv(wait[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
        const bool failed = got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        if (got == 0 || failed || (wait[i].revents & (POLLHUP | POLLERR))) gone.push_back(wait[i].fd);
      }
      for (int fd : gone) {
        ::close(fd);
        const size_t i = static_cast<size_t>(std::find(peers.begin(), peers.end(), fd) - peers.begin());
        peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(i));
        more.erase(more.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    for (int fd : peers) ::close(fd);
  }

  std::vector<Frame> script_;
  Endless endless_;
  size_t most_ = 0;
  std::atomic<size_t> sentMore_{0};
  int listener_ = -1, datagrams_ = -1;
  bool listening_ = false;
  std::atomic<bool> running_{true};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

}  // namespace testsupport
