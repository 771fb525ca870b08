/*
 * Turns the recorded headers, parameters and body into one HttpClient::Request, runs it and
 * reports the outcome through callbacks. The setters only record; `request` decides by method and
 * body where the parameters go, then stores the reply for the getters to read. It clears none of
 * what the setters recorded, so a second `request` on the same object sends the same headers,
 * parameters and body again. A failure of the exchange reaches the caller as a message to
 * `onError`, not as an exception.
 */
#include "platform/net/HttpRequest.hpp"

#include "runtime/Throw.hpp"
#include "runtime/io/Utf8.hpp"

namespace platform::net {

namespace {

// The bytes are read as unsigned because a negative char would index kHex out of range. A space
// (0x20) takes kHex[2] and kHex[0] and becomes "%20", not "+".
void percentEncode(std::string_view s, std::string& out) {
  static const char* kHex = "0123456789ABCDEF";
  for (unsigned char c : s) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

bool hasHeader(const std::vector<std::pair<rt::String, rt::String>>& h, std::string_view name) {
  for (const auto& [n, v] : h)
    if (HttpResponse::sameName(n.view(), name)) return true;
  return false;
}

}  // namespace

HttpRequest::HttpRequest(rt::String url) : url(std::move(url)) {}

// Keeps at most one entry per name, so the first match is the only one; the loop must end there,
// since erase invalidates `it`. A null value without a match adds nothing, so headers_ never holds
// a null value.
void HttpRequest::setHeader(const rt::String& name, const rt::String& value) {
  for (auto it = headers_.begin(); it != headers_.end(); ++it) {
    if (HttpResponse::sameName(it->first.view(), name.view())) {
      if (value.isNull()) headers_.erase(it);
      else it->second = value;
      return;
    }
  }
  if (!value.isNull()) headers_.emplace_back(name, value);
}

rt::String HttpRequest::getHeader(const rt::String& name) const {
  for (const auto& [n, v] : headers_)
    if (HttpResponse::sameName(n.view(), name.view())) return v;
  return rt::String();
}

// Unlike a header, a repeated name is kept and sent again, in the order of the calls.
void HttpRequest::setParameter(const rt::String& name, const rt::String& value) { params_.emplace_back(name, value); }

void HttpRequest::setPostData(const rt::String& data) {
  // Null drops the body, so a POST goes back to carrying the parameters as its form body.
  body_ = data.isNull() ? nullptr : rt::io::Bytes::ofString(data);
  bodyIsText_ = true;
}

void HttpRequest::setPostBytes(const rt::Ref<rt::io::Bytes>& data) {
  body_ = data;
  bodyIsText_ = false;
}

std::string HttpRequest::encodeForm(const std::vector<std::pair<rt::String, rt::String>>& params) {
  std::string out;
  for (const auto& [n, v] : params) {
    // Each pair adds at least "=", so `out` is empty only before the first one. With a=1 and b
    // null the result is "a=1&b=".
    if (!out.empty()) out += '&';
    percentEncode(n.view(), out);
    out += '=';
    if (!v.isNull()) percentEncode(v.view(), out);
  }
  return out;
}

void HttpRequest::request(bool post) {
  // The previous reply goes first, so a failed exchange leaves status 0 and null bytes instead of
  // stale ones.
  status = 0;
  responseBytes = nullptr;
  response_ = HttpResponse();

  bool ok = false;
  rt::String message;
  try {
    if (url.isNull()) rt::throwString("Invalid URL: no address");
    HttpClient::Request req;
    req.method = post ? "POST" : "GET";
    req.url = url.std();
    req.connectTimeout = cnxTimeout;
    req.readTimeout = readTimeout;
    req.totalTimeout = totalTimeout;
    req.maxBodyBytes = maxReplyBytes;
    req.trust = trust;
    std::string form = encodeForm(params_);
    // With a=1, "/p" becomes "/p?a=1" and "/p?x=2" becomes "/p?x=2&a=1".
    if (!form.empty() && !(post && !body_)) {
      // GET, or a POST that carries its own body: the parameters go into the query.
      req.url += (req.url.find('?') == std::string::npos ? "?" : "&") + form;
    }
    for (const auto& [n, v] : headers_) req.headers.emplace_back(n.std(), v.std());
    // A GET leaves out a body set earlier, though its parameters are still sent.
    if (post) {
      const char* type = nullptr;
      if (body_) {
        req.body = body_->data();
        type = bodyIsText_ ? "text/plain; charset=utf-8" : "application/octet-stream";
      } else if (!form.empty()) {
        req.body.assign(form.begin(), form.end());
        type = "application/x-www-form-urlencoded";
      }
      // A Content-Type set by the caller wins over the default.
      if (type && !hasHeader(headers_, "Content-Type")) req.headers.emplace_back("Content-Type", type);
    }
    response_ = HttpClient::send(req);
    ok = true;
  } catch (...) {
    // The callbacks run after this block, so an exception thrown by one of them is not caught here
    // and turned into a second report.
    message = rt::currentExceptionValue().toString();
  }

  if (!ok) {
    if (onError) (*onError)(message);
    return;
  }
  status = response_.status;
  // The body moves into the bytes callers read: a reply near the size cap
  // is held once, not twice.
  responseBytes = rt::io::Bytes::ofData(std::move(response_.body));
  // A moved-from vector has unspecified contents; clearing makes it surely empty.
  response_.body.clear();
  if (onStatus) (*onStatus)(status);
  if (status < 200 || status > 299) {
    std::string text = "HTTP status " + std::to_string(status);
    if (!response_.reason.empty()) text += " " + response_.reason;
    if (onError) (*onError)(rt::io::Utf8::decode(text));
    return;
  }
  if (onBytes) (*onBytes)(responseBytes);
  else if (onData) (*onData)(rt::io::Utf8::decode(responseBytes->ptr(), responseBytes->size()));
}

// A repeated header gives its first value here, while the map of all headers keeps the last.
rt::String HttpRequest::getResponseHeader(const rt::String& name) const {
  const std::string* v = response_.header(name.view());
  return v ? rt::io::Utf8::decode(*v) : rt::String();
}

rt::Ref<rt::StringMap<rt::String>> HttpRequest::get_responseHeaders() const {
  auto map = rt::make<rt::StringMap<rt::String>>();
  for (const auto& [n, v] : response_.headers) map->set(rt::io::Utf8::decode(n), rt::io::Utf8::decode(v));
  return map;
}

}  // namespace platform::net

RT_REGISTER(platform::net::HttpRequest, "platform.net.HttpRequest", rt::Object)
void platform::net::HttpRequest::__reflect(rt::ClassBuilder<HttpRequest>& b) {
  b.ctor<rt::String>()
      .field("url", &HttpRequest::url)
      .field("cnxTimeout", &HttpRequest::cnxTimeout)
      .field("readTimeout", &HttpRequest::readTimeout)
      .field("totalTimeout", &HttpRequest::totalTimeout)
      .field("onData", &HttpRequest::onData)
      .field("onBytes", &HttpRequest::onBytes)
      .field("onError", &HttpRequest::onError)
      .field("onStatus", &HttpRequest::onStatus)
      .field("status", &HttpRequest::status)
      .field("responseBytes", &HttpRequest::responseBytes)
      .property("responseHeaders", &HttpRequest::get_responseHeaders, nullptr)
      .method("setHeader", &HttpRequest::setHeader)
      .method("getHeader", &HttpRequest::getHeader)
      .method("setParameter", &HttpRequest::setParameter)
      .method("setPostData", &HttpRequest::setPostData)
      .method("setPostBytes", &HttpRequest::setPostBytes)
      .method("request", &HttpRequest::request, rt::opt(false))
      .method("getResponseHeader", &HttpRequest::getResponseHeader);
}
