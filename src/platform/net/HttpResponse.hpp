#pragma once
// One HTTP reply as received: status, headers in the order they came (names
// as the server wrote them) and the body bytes after transfer decoding
// (chunked), still content-encoded (gzip, deflate) when the server chose so.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

class HttpResponse {
 public:
  int32_t status = 0;
  std::string reason;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<uint8_t> body;

  // The first header of that name, compared without regard to case; null when absent.
  const std::string* header(std::string_view name) const;

  // ASCII case-insensitive comparison, as header names compare.
  static bool sameName(std::string_view a, std::string_view b);
};

}  // namespace platform::net
