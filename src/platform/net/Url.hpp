#pragma once
// An "http://" or "https://" address split into the parts a request needs.
// Parsing is strict because addresses may come from data and settings: any
// space or control character, user information ("user@"), an empty host or a
// bad port is refused with "Invalid URL: <reason>".

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::net {

class Url {
 public:
  // Throws "Invalid URL: <reason>".
  static Url parse(std::string_view text);

  std::string scheme;  // "http" or "https", lower case
  std::string host;    // name or address; IPv6 literals without brackets
  uint16_t port = 0;   // the scheme's default when the address names none
  std::string target;  // path and query, at least "/"; the fragment is dropped

  bool secure() const { return scheme == "https"; }
  bool defaultPort() const { return port == (secure() ? 443 : 80); }
  // The value of the Host header: host (bracketed when IPv6) and ":port" unless default.
  std::string hostHeader() const;
};

}  // namespace platform::net
