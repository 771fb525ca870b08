#pragma once
// A raw session peer for program tests, on 127.0.0.1 only: `Peer` is a TCP
// connection to a hosting game that says what a test scripts (or nothing),
// `Host` a listening port pair that stands in for a hosting game and sends
// each connection what a test scripts (or nothing) while reading and
// dropping what it is sent. Messages are the session's stream frames (u16
// length, or FF FF and a u32 length). Every wait is bounded by its own time
// limit, and the host's thread ends by the lifetime it is given, or on
// `stop` (which the destructor calls and joins); every socket opened is
// closed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Frame = std::vector<uint8_t>;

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

inline sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// One TCP connection to 127.0.0.1:port.
class Peer {
 public:
  explicit Peer(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) close();
  }
  ~Peer() { close(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool open() const { return fd_ >= 0; }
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
  Host(int port, std::vector<Frame> script, std::chrono::seconds lifetime) : script_(std::move(script)) {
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
    const auto end = std::chrono::steady_clock::now() + lifetime;
    while (running_ && std::chrono::steady_clock::now() < end) {
      std::vector<pollfd> wait{{listener_, POLLIN, 0}};
      for (int fd : peers) wait.push_back({fd, POLLIN, 0});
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
        } else if (fd >= 0) {
          ::close(fd);
        }
      }
      for (size_t i = 1; i < wait.size(); ++i) {
        if (!(wait[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        uint8_t buffer[4096];
        if (::recv(wait[i].fd, buffer, sizeof buffer, 0) <= 0) {
          ::close(wait[i].fd);
          std::erase(peers, wait[i].fd);
        }
      }
    }
    for (int fd : peers) ::close(fd);
  }

  std::vector<Frame> script_;
  int listener_ = -1, datagrams_ = -1;
  bool listening_ = false;
  std::atomic<bool> running_{true};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

}  // namespace testsupport
