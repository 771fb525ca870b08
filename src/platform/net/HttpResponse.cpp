/*
 * Compares header names by folding ASCII letters only, and finds a reply header by a linear scan
 * in which the first match wins.
 */
#include "platform/net/HttpResponse.hpp"

namespace platform::net {

bool HttpResponse::sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The pointer leads into `headers` and must not outlive a change to it.
const std::string* HttpResponse::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (sameName(n, name)) return &v;
  return nullptr;
}

}  // namespace platform::net
