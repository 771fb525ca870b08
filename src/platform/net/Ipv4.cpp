/*
 * Converts between host names, dotted text, socket addresses and the signed 32-bit host value,
 * going byte by byte wherever a socket address is involved so that the machine's byte order has no
 * effect.
 */
#include "platform/net/Ipv4.hpp"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

#include "runtime/Throw.hpp"

namespace platform::net {

int32_t Ipv4::resolve(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  // An empty name fails without asking the resolver. No list exists after a failed getaddrinfo, so
  // this throw can come before `hold` takes ownership.
  if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) {
    rt::throwString("Unable to resolve host: " + host);
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> hold(list, &::freeaddrinfo);
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
      return hostOf(*reinterpret_cast<const sockaddr_in*>(a->ai_addr));
    }
  }
  rt::throwString("Unable to resolve host: " + host);
}

std::string Ipv4::text(int32_t host) {
  const uint32_t v = static_cast<uint32_t>(host);
  return std::to_string(v & 0xFF) + "." + std::to_string(v >> 8 & 0xFF) + "." + std::to_string(v >> 16 & 0xFF) + "." +
         std::to_string(v >> 24 & 0xFF);
}

sockaddr_in Ipv4::toSockaddr(int32_t host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  const uint32_t v = static_cast<uint32_t>(host);
  const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::memcpy(&a.sin_addr.s_addr, bytes, 4);  // network order is byte order
  return a;
}

int32_t Ipv4::hostOf(const sockaddr_in& a) {
  uint8_t bytes[4];
  std::memcpy(bytes, &a.sin_addr.s_addr, 4);
  return fromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

}  // namespace platform::net
