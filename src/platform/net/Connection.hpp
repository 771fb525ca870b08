#pragma once
// A byte stream to a server: a plain TCP socket or a TLS session on one.
// Reads and writes block for at most the stream's time-out and throw when it
// passes ("Read timed out", "Write timed out"); a deadline, when set, bounds
// them too and its passing throws "Request timed out". Every failure throws
// an rt::Throw whose value is a message text.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace platform::net {

class Connection {
 public:
  virtual ~Connection() = default;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Reads up to n bytes (n > 0); waits until at least one arrives. Returns 0
  // once the peer has closed its side.
  virtual size_t read(uint8_t* out, size_t n) = 0;
  // Writes all n bytes.
  virtual void write(const uint8_t* data, size_t n) = 0;
  // Longest wait of one read or write, in seconds.
  virtual void setTimeout(double seconds) = 0;
  // No read or write waits past this point (the default: none).
  virtual void setDeadline(std::chrono::steady_clock::time_point deadline) = 0;

  static constexpr const char* kDeadlinePassed = "Request timed out";
};

}  // namespace platform::net
