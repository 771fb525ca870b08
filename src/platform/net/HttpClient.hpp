#pragma once
// A small blocking HTTP/1.1 client: one exchange per connection
// ("Connection: close"), over TCP or TLS (https, verified against the system's
// authorities unless the request names its own). No redirects are followed and
// no content coding is undone: the caller sees the status and the body as sent.
//
// Reply bodies are framed by chunked transfer coding, else by Content-Length
// (a body that ends early fails with "Incomplete data sent!"; a value that is
// not a number is ignored), else by the end of the connection. The body is
// capped (maxBodyBytes): its buffer grows geometrically with what arrives
// (so a reply of many small chunks costs linear time), never by the length
// the server claims and never past the cap, so a reply that overruns the cap
// fails ("Reply too large") while the buffer still holds at most the cap.
// Header lines and the header block are limited too. Chunk-size lines are no
// headers: they count against a framing bound of their own (256 KiB plus 16
// bytes per body byte).
//
// Servers the game does not control must not hold a request: besides the
// silence time-out (readTimeout), the whole exchange (connect, handshake,
// sending, headers and body) ends by `totalTimeout`, which is checked on
// every read from the connection and between chunks as well as in every
// wait, so it holds however fast the server sends and however the body is
// framed; interim replies (1xx) are accepted up to kMaxInterimReplies; a
// status outside 100..599 is a malformed reply.
//
// Every failure throws an rt::Throw with a message text: resolving, connecting
// ("Connection timed out"), TLS, time-outs ("Read timed out", and "Request
// timed out" for the total), a dropped connection ("Connection closed before
// the reply"), a malformed reply ("Invalid HTTP reply: ..."), a bad request
// ("Invalid URL: ...", "Invalid header: ...").

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpResponse.hpp"
#include "platform/net/TlsTrust.hpp"

namespace platform::net {

class HttpClient {
 public:
  static constexpr size_t kDefaultMaxBody = size_t(256) << 20;
  static constexpr double kDefaultTimeout = 30;
  static constexpr double kDefaultTotalTimeout = 120;
  static constexpr int kMaxInterimReplies = 8;
  static constexpr const char* kIncompleteBody = "Incomplete data sent!";

  struct Request {
    std::string method = "GET";  // "GET" or "POST" (any token is sent as given)
    std::string url;
    // Sent in order. Host, Content-Length, Connection and Transfer-Encoding
    // are the client's own and are skipped here.
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<uint8_t> body;  // sent with a Content-Length (always for POST)
    double connectTimeout = kDefaultTimeout;  // TCP connect and TLS handshake
    double readTimeout = kDefaultTimeout;     // longest silence while sending or receiving
    double totalTimeout = kDefaultTotalTimeout;  // the whole exchange, from connecting to the body's end
    size_t maxBodyBytes = kDefaultMaxBody;
    // The clock the total deadline is checked by between reads and chunks
    // (null: the steady clock; tests pass their own). Waits on the
    // connection are bounded by the steady clock as well.
    std::function<std::chrono::steady_clock::time_point()> clock;
    std::shared_ptr<const TlsTrust> trust;  // null: the system's authorities
  };

  // Performs the exchange on the calling thread.
  static HttpResponse send(const Request& request);

  // True for a header name the client may send (an HTTP token).
  static bool validHeaderName(std::string_view name);
  // True for a header value without CR, LF or NUL.
  static bool validHeaderValue(std::string_view value);
};

}  // namespace platform::net
