#pragma once
// The request object of the platform's HTTP client, as game code prepares
// it: address, headers, body or form parameters, time-outs and callbacks;
// `request(post)` performs the exchange on the calling thread and ends in
// exactly one of `onData` / `onBytes` (a 2xx reply) or `onError` (no reply,
// a failure, or another status: "HTTP status 404 Not Found").
//
//   auto r = rt::make<HttpRequest>("https://example.net/api");
//   r->setHeader("Accept-Encoding", "gzip, deflate");
//   r->setPostData(text);
//   r->onData = rt::fn([](rt::String body) { ... });
//   r->onError = rt::fn([](rt::String message) { ... });
//   r->request(true);
//
// After the exchange the reply's status, headers and raw body stay readable
// (`status`, `getResponseHeader`, `responseHeaders`, `responseBytes`; the
// body is moved there, so `response()` keeps the head only). The
// body handed to `onData` is the reply's bytes decoded as UTF-8; `onBytes`,
// when set, takes the bytes instead. Neither undoes a content coding: the
// asynchronous wrapper (orvex::common::HttpAsync) does that.
//
// Not shared between threads: one thread prepares, performs and reads it.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpResponse.hpp"
#include "platform/net/TlsTrust.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Bytes.hpp"

namespace platform::net {

class HttpRequest : public rt::Object {
 public:
  RT_CLASS(HttpRequest)

  explicit HttpRequest(rt::String url);
  explicit HttpRequest(rt::EmptyTag) {}

  rt::String url;
  double cnxTimeout = HttpClient::kDefaultTimeout;   // seconds for connecting (and the TLS handshake)
  double readTimeout = HttpClient::kDefaultTimeout;  // longest silence of the server, in seconds
  double totalTimeout = HttpClient::kDefaultTotalTimeout;  // the whole exchange, in seconds
  rt::Ref<rt::Function> onData;    // (body: String)
  rt::Ref<rt::Function> onBytes;   // (body: Bytes); replaces onData when set
  rt::Ref<rt::Function> onError;   // (message: String)
  rt::Ref<rt::Function> onStatus;  // (status: Int), before onData/onError when a reply came

  // Reply (after request): status 0 when none came.
  int32_t status = 0;
  rt::Ref<rt::io::Bytes> responseBytes;

  // Sets a request header, replacing one of the same name (names compare
  // without regard to case); a null value removes it.
  void setHeader(const rt::String& name, const rt::String& value);
  // The value of a request header set here, or null.
  rt::String getHeader(const rt::String& name) const;
  // Adds a form parameter: sent in the query of a GET, and as an
  // "application/x-www-form-urlencoded" body of a POST without post data.
  void setParameter(const rt::String& name, const rt::String& value);
  // The body of a POST: text (UTF-8) or bytes; the last call wins.
  void setPostData(const rt::String& data);
  void setPostBytes(const rt::Ref<rt::io::Bytes>& data);

  // Performs the exchange (POST when `post`, else GET); blocks the calling thread.
  void request(bool post);

  // The reply header of that name (compared without regard to case), or null.
  rt::String getResponseHeader(const rt::String& name) const;
  // The reply headers by name as the server wrote them (a repeated name keeps its last value).
  rt::Ref<rt::StringMap<rt::String>> get_responseHeaders() const;

  // --- C++ only ----------------------------------------------------------
  // Authorities for https (null: the system's).
  std::shared_ptr<const TlsTrust> trust;
  // The longest reply body taken (after a content coding is undone, see
  // HttpAsync); a longer one ends in onError ("Reply too large"). Small
  // service answers use kSmallReply; only bulk transfers keep the default.
  size_t maxReplyBytes = HttpClient::kDefaultMaxBody;
  static constexpr size_t kSmallReply = size_t(64) << 10;
  const HttpResponse& response() const { return response_; }

  // "name=value&..." with both sides percent-encoded (UTF-8, unreserved kept).
  static std::string encodeForm(const std::vector<std::pair<rt::String, rt::String>>& params);

 private:
  std::vector<std::pair<rt::String, rt::String>> headers_;
  std::vector<std::pair<rt::String, rt::String>> params_;
  rt::Ref<rt::io::Bytes> body_;
  bool bodyIsText_ = false;
  HttpResponse response_;
};

}  // namespace platform::net
