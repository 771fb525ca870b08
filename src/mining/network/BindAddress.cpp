/*
 * Turns the bind setting into the transport's host number: the variable is read, a strict parse
 * decides, and a value that fails it ends at loopback with a message.
 */
#include "mining/network/BindAddress.hpp"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>

#include "platform/net/Ipv4.hpp"

namespace mining::network {

std::optional<int32_t> BindAddress::parse(const char* text) {
  if (!text) return std::nullopt;
  in_addr a{};
  // inet_pton takes exactly the dotted quad: no names, no shortened or octal forms.
  if (::inet_pton(AF_INET, text, &a) != 1) return std::nullopt;
  // hostOf takes a whole socket address; only sin_addr is filled here, so family and port stay
  // zero.
  sockaddr_in s{};
  s.sin_addr = a;
  return platform::net::Ipv4::hostOf(s);
}

int32_t BindAddress::host() {
  const char* value = std::getenv(kVariable);
  if (!value || !*value) return platform::net::Ipv4::kAny;
  if (const std::optional<int32_t> parsed = parse(value)) return *parsed;
  std::fprintf(stderr, "%s=%s is not an IPv4 address: binding 127.0.0.1\n", kVariable, value);
  return platform::net::Ipv4::loopback();
}

}  // namespace mining::network
