#include "platform/net/HttpClient.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "Version.hpp"
#include "platform/net/Connection.hpp"
#include "platform/net/TcpSocket.hpp"
#include "platform/net/TlsSocket.hpp"
#include "platform/net/Url.hpp"
#include "runtime/Throw.hpp"

namespace platform::net {

namespace {

constexpr size_t kMaxLine = 16 * 1024;
constexpr size_t kMaxHeaderBlock = 256 * 1024;
// Chunk framing (size lines, extensions, chunk ends) may take this much
// plus kFramingPerByte for each body byte.
constexpr size_t kFramingAllowance = 256 * 1024;
constexpr size_t kFramingPerByte = 16;
// Smallest step of a body buffer's growth.
constexpr size_t kMinGrowth = 64 * 1024;

constexpr const char* kClosedEarly = "Connection closed before the reply";

[[noreturn]] void badReply(const std::string& why) { rt::throwString("Invalid HTTP reply: " + why); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

using Clock = std::chrono::steady_clock;

// Reads a reply from the connection through one buffer. Every read from the
// connection and every chunk first checks the total deadline on `now`.
class ReplyReader {
 public:
  ReplyReader(Connection& c, std::function<Clock::time_point()> now, Clock::time_point deadline)
      : c_(c), now_(std::move(now)), deadline_(deadline) {}

  // Throws "Request timed out" once the deadline has passed.
  void checkDeadline() const {
    if (now_() >= deadline_) rt::throwString(Connection::kDeadlinePassed);
  }

  // One line without its CR LF (a bare LF ends a line too). False when the
  // stream ends before the line does. Header lines count against the header
  // block; chunk framing lines (`header` false) against the framing bound.
  bool line(std::string& out, bool header = true) {
    out.clear();
    for (;;) {
      if (pos_ == len_ && !fill()) return false;
      const uint8_t* start = buf_ + pos_;
      const void* nl = std::memchr(start, '\n', len_ - pos_);
      size_t take = nl ? static_cast<size_t>(static_cast<const uint8_t*>(nl) - start) : len_ - pos_;
      out.append(reinterpret_cast<const char*>(start), take);
      pos_ += take;
      if (out.size() > kMaxLine) badReply("line too long");
      if (nl) {
        ++pos_;
        if (!out.empty() && out.back() == '\r') out.pop_back();
        if (header) {
          headerBytes_ += out.size() + 2;
          if (headerBytes_ > kMaxHeaderBlock) badReply("headers too large");
        } else {
          framingBytes_ += out.size() + 2;
        }
        return true;
      }
    }
  }

  // Appends exactly n bytes; a stream that ends first fails. The buffer
  // grows with what arrives, not by the length claimed, and geometrically
  // (up to the cap), so many small chunks cost linear time.
  void exact(std::vector<uint8_t>& out, size_t n, size_t cap) {
    if (out.size() + n > cap || out.size() + n < out.size()) rt::throwString("Reply too large");
    while (n > 0) {
      if (pos_ == len_ && !fill()) rt::throwString(HttpClient::kIncompleteBody);
      size_t take = std::min(n, len_ - pos_);
      grow(out, take, cap);
      out.insert(out.end(), buf_ + pos_, buf_ + pos_ + take);
      pos_ += take;
      n -= take;
    }
  }

  // Appends everything up to the end of the stream. The body never holds
  // more than the cap: bytes past it are seen in the read buffer and fail
  // before the body would have to grow for them.
  void rest(std::vector<uint8_t>& out, size_t cap) {
    for (;;) {
      if (pos_ == len_ && !fill()) return;
      const size_t take = len_ - pos_;
      if (take > cap - std::min(cap, out.size())) rt::throwString("Reply too large");
      grow(out, take, cap);
      out.insert(out.end(), buf_ + pos_, buf_ + len_);
      pos_ = len_;
    }
  }

  // The chunk framing read so far is within its bound for a body of `body` bytes.
  void checkFraming(size_t body) const {
    if (framingBytes_ > kFramingAllowance + kFramingPerByte * body) badReply("chunk framing too large");
  }

  void resetHeaderCount() { headerBytes_ = 0; }

 private:
  bool fill() {
    checkDeadline();
    pos_ = 0;
    len_ = c_.read(buf_, sizeof buf_);
    return len_ > 0;
  }

  // Room for `more` bytes: the capacity doubles (from kMinGrowth), never
  // past `limit`.
  static void grow(std::vector<uint8_t>& out, size_t more, size_t limit) {
    const size_t need = out.size() + more;
    if (need <= out.capacity()) return;
    size_t want = std::max({need, out.capacity() * 2, kMinGrowth});
    out.reserve(std::max(need, std::min(want, limit)));
  }

  Connection& c_;
  std::function<Clock::time_point()> now_;
  Clock::time_point deadline_;
  uint8_t buf_[16384];
  size_t pos_ = 0, len_ = 0;
  size_t headerBytes_ = 0;
  size_t framingBytes_ = 0;
};

bool isTokenChar(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

// Status line and headers. Returns false when the stream ended before the status line.
bool readHead(ReplyReader& in, HttpResponse& r) {
  std::string line;
  in.resetHeaderCount();
  if (!in.line(line)) return false;
  // "HTTP/1.x 200 Reason"
  if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || line[8] != ' ') badReply("bad status line");
  int32_t status = 0;
  for (size_t i = 9; i < 12; ++i) {
    if (line[i] < '0' || line[i] > '9') badReply("bad status line");
    status = status * 10 + (line[i] - '0');
  }
  if (line.size() > 12 && line[12] != ' ') badReply("bad status line");
  if (status < 100 || status > 599) badReply("status out of range");
  r.status = status;
  r.reason = line.size() > 13 ? line.substr(13) : std::string();
  r.headers.clear();
  for (;;) {
    if (!in.line(line)) rt::throwString(kClosedEarly);
    if (line.empty()) return true;
    if (line[0] == ' ' || line[0] == '\t') {  // obsolete folding: continues the previous value
      if (r.headers.empty()) badReply("bad header");
      std::string& v = r.headers.back().second;
      v += ' ';
      v += trim(line);
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) badReply("bad header");
    std::string_view name(line.data(), colon);
    for (char c : name)
      if (!isTokenChar(c)) badReply("bad header");
    r.headers.emplace_back(std::string(name), std::string(trim(std::string_view(line).substr(colon + 1))));
  }
}

// Content-Length: the value when every such header holds the same number;
// -1 when there is none or one is not a number (then it is ignored).
int64_t contentLength(const HttpResponse& r) {
  int64_t found = -1;
  for (const auto& [n, v] : r.headers) {
    if (!HttpResponse::sameName(n, "Content-Length")) continue;
    std::string_view t = trim(v);
    if (t.empty()) return -1;
    int64_t x = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return -1;
      if (x > (int64_t(1) << 50)) badReply("Content-Length out of range");
      x = x * 10 + (c - '0');
    }
    if (found >= 0 && found != x) badReply("conflicting Content-Length");
    found = x;
  }
  return found;
}

// Whether the body is chunked; other transfer codings are refused.
bool chunked(const HttpResponse& r) {
  bool isChunked = false;
  for (const auto& [n, v] : r.headers) {
    if (!HttpResponse::sameName(n, "Transfer-Encoding")) continue;
    std::string_view rest = v;
    while (!rest.empty()) {
      size_t comma = rest.find(',');
      std::string_view coding = trim(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      if (coding.empty()) continue;
      if (HttpResponse::sameName(coding, "chunked")) isChunked = true;
      else if (!HttpResponse::sameName(coding, "identity")) badReply("unsupported transfer coding");
    }
  }
  return isChunked;
}

void readChunked(ReplyReader& in, std::vector<uint8_t>& body, size_t cap) {
  std::string line;
  for (;;) {
    // Chunks may come faster than they are copied: the deadline holds
    // between them too.
    in.checkDeadline();
    if (!in.line(line, false)) rt::throwString(HttpClient::kIncompleteBody);
    in.checkFraming(body.size());
    std::string_view size = trim(std::string_view(line).substr(0, line.find(';')));
    if (size.empty()) badReply("bad chunk size");
    uint64_t n = 0;
    for (char c : size) {
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0 || n > (uint64_t(1) << 40)) badReply("bad chunk size");
      n = n * 16 + static_cast<uint64_t>(d);
    }
    if (n == 0) break;
    if (n > cap) rt::throwString("Reply too large");
    in.exact(body, static_cast<size_t>(n), cap);
    if (!in.line(line, false)) rt::throwString(HttpClient::kIncompleteBody);
    if (!line.empty()) badReply("bad chunk end");
  }
  // Trailer fields, read and dropped, up to the empty line.
  in.resetHeaderCount();
  for (;;) {
    if (!in.line(line)) rt::throwString(HttpClient::kIncompleteBody);
    if (line.empty()) return;
  }
}

bool managedHeader(std::string_view name) {
  return HttpResponse::sameName(name, "Host") || HttpResponse::sameName(name, "Content-Length") ||
         HttpResponse::sameName(name, "Connection") || HttpResponse::sameName(name, "Transfer-Encoding");
}

}  // namespace

bool HttpClient::validHeaderName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!isTokenChar(c)) return false;
  return true;
}

bool HttpClient::validHeaderValue(std::string_view value) {
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

HttpResponse HttpClient::send(const Request& request) {
  Url url = Url::parse(request.url);
  if (!validHeaderName(request.method)) rt::throwString("Invalid method: " + request.method);

  std::string head = request.method + " " + url.target + " HTTP/1.1\r\nHost: " + url.hostHeader() + "\r\n";
  bool userAgent = false;
  for (const auto& [n, v] : request.headers) {
    if (!validHeaderName(n) || !validHeaderValue(v)) rt::throwString("Invalid header: " + n);
    if (managedHeader(n)) continue;
    if (HttpResponse::sameName(n, "User-Agent")) userAgent = true;
    head += n + ": " + v + "\r\n";
  }
  if (!userAgent) head += std::string("User-Agent: Kelvane/") + KELVANE_VERSION + "\r\n";
  if (request.method == "POST" || !request.body.empty())
    head += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";

  // Every wait from here on ends by the total deadline; reading the reply
  // checks it on the request's clock as well.
  const double total = std::fmin(request.totalTimeout, 86400.0);
  if (!(total > 0)) rt::throwString(Connection::kDeadlinePassed);
  const auto totalSpan = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(total));
  const Clock::time_point deadline = Clock::now() + totalSpan;
  std::function<Clock::time_point()> clock = request.clock ? request.clock : [] { return Clock::now(); };
  const Clock::time_point replyDeadline = clock() + totalSpan;
  auto left = [&] { return std::chrono::duration<double>(deadline - Clock::now()).count(); };
  const double connectWait = std::fmin(request.connectTimeout, left());
  std::unique_ptr<TcpSocket> tcp;
  try {
    tcp = TcpSocket::connect(url.host, url.port, connectWait);
  } catch (const rt::Throw&) {
    if (left() <= 0 && connectWait < request.connectTimeout) rt::throwString(Connection::kDeadlinePassed);
    throw;
  }
  tcp->setDeadline(deadline);
  std::unique_ptr<Connection> conn;
  if (url.secure()) {
    tcp->setTimeout(request.connectTimeout);
    conn = std::make_unique<TlsSocket>(std::move(tcp), url.host, request.trust ? request.trust : TlsTrust::system());
  } else {
    conn = std::move(tcp);
  }
  conn->setTimeout(request.readTimeout);

  if (request.body.size() < 64 * 1024) {
    head.append(reinterpret_cast<const char*>(request.body.data()), request.body.size());
    conn->write(reinterpret_cast<const uint8_t*>(head.data()), head.size());
  } else {
    conn->write(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    conn->write(request.body.data(), request.body.size());
  }

  ReplyReader in(*conn, std::move(clock), replyDeadline);
  HttpResponse r;
  for (int interim = 0;; ++interim) {
    if (!readHead(in, r)) rt::throwString(kClosedEarly);
    if (r.status >= 100 && r.status < 200) {
      if (r.status == 101) badReply("unexpected protocol switch");
      // Interim reply (100 Continue and the like): the real one follows,
      // after a few at most.
      if (interim + 1 >= HttpClient::kMaxInterimReplies) badReply("too many interim replies");
      continue;
    }
    break;
  }
  if (r.status == 204 || r.status == 304) return r;
  if (chunked(r)) {
    readChunked(in, r.body, request.maxBodyBytes);
  } else {
    int64_t length = contentLength(r);
    if (length >= 0) in.exact(r.body, static_cast<size_t>(length), request.maxBodyBytes);
    else in.rest(r.body, request.maxBodyBytes);
  }
  return r;
}

}  // namespace platform::net
