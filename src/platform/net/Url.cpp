/*
 * Splits an address in one pass: scheme up to "://", then the authority up to the first '/', '?'
 * or '#', then the rest as the target. Url::parse throws through invalid() at the first broken
 * rule, so a returned Url has a known scheme, a non-empty host and a port from 1 to 65535;
 * hostHeader() builds on that.
 */
#include "platform/net/Url.hpp"

#include <cctype>

#include "runtime/Throw.hpp"

namespace platform::net {

namespace {

[[noreturn]] void invalid(const std::string& reason) { rt::throwString("Invalid URL: " + reason); }

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Url Url::parse(std::string_view text) {
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7F) invalid("spaces and control characters are not allowed");

  // An empty scheme, as in "://host", gets past this check and is refused below as unsupported.
  size_t sep = text.find("://");
  if (sep == std::string_view::npos) invalid("no scheme");
  Url u;
  u.scheme = lower(text.substr(0, sep));
  if (u.scheme != "http" && u.scheme != "https") invalid("unsupported scheme \"" + u.scheme + "\"");

  std::string_view rest = text.substr(sep + 3);
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  // Only the authority is searched, so '@' stays legal in a path or query.
  if (authority.find('@') != std::string_view::npos) invalid("user information is not supported");

  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) invalid("unclosed IPv6 address");
    // "[::1]:8080" gives host "::1" and portText "8080"; "[]" leaves the host empty and fails
    // below.
    u.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') invalid("bad port");
      portText = after.substr(1);
      if (portText.empty()) invalid("bad port");
    }
  } else {
    size_t colon = authority.find(':');
    u.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) invalid("bad port");
    }
  }
  if (u.host.empty()) invalid("no host");
  // A colon can only come from the bracketed form, as the other branch cuts the host at its first
  // colon.
  for (char c : u.host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == ':'))
      invalid("bad host name");

  if (!portText.empty()) {
    uint32_t port = 0;
    for (char c : portText) {
      // Testing the range before each multiplication keeps port at 655359 or less, so a long run
      // of digits cannot wrap around. A last digit that exceeds the range is caught after the
      // loop.
      if (c < '0' || c > '9' || port > 65535) invalid("bad port");
      port = port * 10 + static_cast<uint32_t>(c - '0');
    }
    if (port == 0 || port > 65535) invalid("bad port");
    u.port = static_cast<uint16_t>(port);
  } else {
    u.port = u.secure() ? 443 : 80;
  }

  size_t hash = tail.find('#');
  if (hash != std::string_view::npos) tail = tail.substr(0, hash);
  // "?q=1" becomes "/?q=1", and an empty tail becomes "/".
  if (tail.empty() || tail.front() != '/') u.target = "/" + std::string(tail);
  else u.target = std::string(tail);
  return u;
}

std::string Url::hostHeader() const {
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (!defaultPort()) h += ":" + std::to_string(port);
  return h;
}

}  // namespace platform::net
