#pragma once
// IPv4 addresses as the network transport carries them: one signed 32-bit
// value whose bytes, lowest first, are the four address bytes in network
// order (127.0.0.1 is 0x0100007F, 16777343; an address whose last byte is
// 128 or more is negative). The value is the same on every machine, whatever
// its byte order, so keys made from it match between games.

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace platform::net {

class Ipv4 {
 public:
  static constexpr int32_t kAny = 0;  // 0.0.0.0: every interface
  // 127.0.0.1
  static int32_t loopback() { return fromBytes(127, 0, 0, 1); }

  static constexpr int32_t fromBytes(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return static_cast<int32_t>(uint32_t(a) | uint32_t(b) << 8 | uint32_t(c) << 16 | uint32_t(d) << 24);
  }
  // A name or a dotted address, resolved to its first IPv4 address. Throws
  // "Unable to resolve host: <host>".
  static int32_t resolve(const std::string& host);
  // The dotted form ("127.0.0.1").
  static std::string text(int32_t host);

  static sockaddr_in toSockaddr(int32_t host, uint16_t port);
  static int32_t hostOf(const sockaddr_in& a);
  static uint16_t portOf(const sockaddr_in& a) { return ntohs(a.sin_port); }
};

}  // namespace platform::net
