#pragma once
// A socket address of the network transport: `host`, the IPv4 address as one
// signed 32-bit value whose bytes, lowest first, are the four address bytes
// in network order (127.0.0.1 is 16777343; an address whose last byte is 128
// or more is negative), and `port`. `compare` gives 0 exactly when host and
// port are both equal.

#include <cstdint>
#include <string>

#include "platform/net/Ipv4.hpp"

namespace orvex::network {

struct Address {
  int32_t host = 0;
  int port = 0;

  // 0.0.0.0, every interface (what the game binds on).
  static constexpr int32_t ANY = platform::net::Ipv4::kAny;
  static int32_t loopback() { return platform::net::Ipv4::loopback(); }

  // 0 when equal; otherwise -1 or 1, ordered by host and then port.
  int compare(const Address& o) const {
    if (host != o.host) return host < o.host ? -1 : 1;
    if (port != o.port) return port < o.port ? -1 : 1;
    return 0;
  }
  bool operator==(const Address& o) const { return compare(o) == 0; }

  // "a.b.c.d:port", for messages.
  std::string toString() const { return platform::net::Ipv4::text(host) + ":" + std::to_string(port); }
};

}  // namespace orvex::network
