#pragma once
// A connected TCP socket (POSIX) with time-outs. The descriptor is kept
// non-blocking; every wait goes through poll with the remaining time, so no
// call blocks longer than asked. Writes never raise SIGPIPE.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/Connection.hpp"

struct addrinfo;

namespace platform::net {

class TcpSocket : public Connection {
 public:
  // Outcome of the non-throwing primitives (used under the TLS layer, whose
  // C callbacks must not throw).
  enum class Io { Ok, Eof, Timeout, Error };

  // Resolves host and tries its addresses in turn until one accepts, within
  // `timeoutSeconds` in all, the name lookup included. Throws "Unable to
  // resolve host: <host>", "Connection timed out" (also for a lookup that
  // does not answer in time) or "Unable to connect to <host>:<port>:
  // <reason>".
  static std::unique_ptr<TcpSocket> connect(const std::string& host, uint16_t port, double timeoutSeconds);

  // How a host name that is not a numeric address is looked up: the system
  // resolver (getaddrinfo) by default; tests put in one that answers late.
  // It runs on a thread of its own, since the system's call takes no time
  // limit: `connect` stops waiting at its deadline and the thread frees the
  // late answer. The list it returns is freed with freeaddrinfo.
  using Lookup = addrinfo* (*)(const std::string& host, const std::string& service);
  static Lookup lookup;
  static addrinfo* systemLookup(const std::string& host, const std::string& service);

  // Takes over a connected descriptor (made non-blocking here).
  explicit TcpSocket(int fd);
  ~TcpSocket() override;

  size_t read(uint8_t* out, size_t n) override;         // throws "Read timed out" or "Request timed out"
  void write(const uint8_t* data, size_t n) override;  // throws "Write timed out" or "Request timed out"
  void setTimeout(double seconds) override { timeout_ = seconds; }
  double timeout() const { return timeout_; }
  void setDeadline(std::chrono::steady_clock::time_point deadline) override { deadline_ = deadline; }
  // True once the deadline has passed (a Timeout outcome may be either).
  bool pastDeadline() const;

  // One wait-and-transfer step without exceptions; `done` gets the byte
  // count. Error leaves the reason in errno. A read once the deadline has
  // passed is a Timeout even when data is waiting.
  Io readSome(uint8_t* out, size_t n, size_t& done) noexcept;
  Io writeSome(const uint8_t* data, size_t n, size_t& done) noexcept;

  int fd() const { return fd_; }

 private:
  // The wait of one step: the time-out, or less when the deadline is nearer.
  double waitSeconds() const;

  int fd_;
  double timeout_ = 30;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace platform::net
