#include "platform/net/HttpClient.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/net/LoopbackServer.hpp"
#include "runtime/Throw.hpp"
#include "support/ThrownText.hpp"

using platform::net::HttpClient;
using platform::net::HttpResponse;
using testnet::LoopbackServer;

namespace {

using testsupport::failure;

HttpClient::Request get(const std::string& url, double timeout = 5) {
  HttpClient::Request r;
  r.url = url;
  r.connectTimeout = timeout;
  r.readTimeout = timeout;
  return r;
}

std::string bodyOf(const HttpResponse& r) { return std::string(r.body.begin(), r.body.end()); }

}  // namespace

// How the reply's body is framed, and what a malformed or cut-off reply gives.
TEST(HttpClient, RepliesByFraming) {
  struct Case {
    const char* name;
    std::string raw;
    int status;          // expected status, or 0 when the exchange fails
    std::string result;  // expected body, or the failure's message
  };
  const Case cases[] = {
      {"content-length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello-and-more", 200, "hello"},
      {"lower-case names", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\nx-a: b\r\n\r\nokxx", 200, "ok"},
      {"chunked with extension and trailer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\nA\r\n, world!!!\r\n0\r\nX-T: 1\r\n\r\n",
       200, "hello, world!!!"},
      {"chunked wins over length", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\ntransfer-encoding: Chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
       200, "ab"},
      {"until close", "HTTP/1.0 200 OK\r\n\r\nall of it", 200, "all of it"},
      {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nrest", 200, "rest"},
      {"interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx", 201, "x"},
      {"error status keeps body", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", 404, "nope"},
      {"no body for 204", "HTTP/1.1 204 No Content\r\nContent-Length: 3\r\n\r\n", 204, ""},
      {"body shorter than length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", 0, "Incomplete data sent!"},
      {"chunk cut off", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc", 0, "Incomplete data sent!"},
      {"dropped before reply", "", 0, "Connection closed before the reply"},
      {"dropped inside headers", "HTTP/1.1 200 OK\r\nContent-Le", 0, "Connection closed before the reply"},
      {"not http", "SSH-2.0-OpenSSH\r\n\r\n", 0, "Invalid HTTP reply: bad status line"},
      {"bad header", "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n", 0, "Invalid HTTP reply: bad header"},
      {"conflicting lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 0,
       "Invalid HTTP reply: conflicting Content-Length"},
      {"unknown transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", 0,
       "Invalid HTTP reply: unsupported transfer coding"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(testnet::reply(c.raw));
    HttpResponse r;
    std::string error = failure([&] { r = HttpClient::send(get(server.url())); });
    if (c.status == 0) {
      EXPECT_EQ(error, c.result);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(bodyOf(r), c.result);
    }
  }
}

TEST(HttpClient, HeaderLookupIgnoresCase) {
  LoopbackServer server(testnet::reply("HTTP/1.1 200 OK\r\ncontent-encoding: gzip\r\nSet-Cookie: a=1\r\n"
                                       "Content-Length: 0\r\n\r\n"));
  HttpResponse r = HttpClient::send(get(server.url()));
  ASSERT_NE(r.header("Content-Encoding"), nullptr);
  EXPECT_EQ(*r.header("CONTENT-ENCODING"), "gzip");
  EXPECT_EQ(*r.header("set-cookie"), "a=1");
  EXPECT_EQ(r.header("Content-Type"), nullptr);
  EXPECT_EQ(r.headers.front().first, "content-encoding");  // names stay as written
}

TEST(HttpClient, PostSendsHeadersAndBinaryBody) {
  LoopbackServer server([](int fd, const testnet::ReceivedRequest& req, LoopbackServer&) {
    LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(req.body.size()) + "\r\n\r\n" +
                                    req.body);
  });
  HttpClient::Request r = get(server.url("/up?slot=3"));
  r.method = "POST";
  r.headers = {{"Cookie", "PHPSESSID=abc"}, {"Host", "ignored.example"}, {"Content-Length", "999"}};
  r.body = {'a', 0, 'b', 0xFF, '\r', '\n'};
  HttpResponse resp = HttpClient::send(r);
  EXPECT_EQ(resp.body, r.body);

  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  const std::string& head = reqs[0].head;
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /up?slot=3 HTTP/1.1");
  EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"), std::string::npos);
  EXPECT_NE(head.find("\r\nCookie: PHPSESSID=abc"), std::string::npos);
  EXPECT_NE(head.find("\r\nContent-Length: 6"), std::string::npos);
  EXPECT_EQ(head.find("ignored.example"), std::string::npos);
  EXPECT_EQ(head.find("Content-Length: 999"), std::string::npos);  // the port may hold "999"
  EXPECT_NE(head.find("\r\nConnection: close"), std::string::npos);
}

TEST(HttpClient, ReadTimeOut) {
  LoopbackServer server([](int, const testnet::ReceivedRequest&, LoopbackServer& s) { s.waitForStop(10); });
  EXPECT_EQ(failure([&] { HttpClient::send(get(server.url(), 0.2)); }), "Read timed out");
}

TEST(HttpClient, ConnectionRefused) {
  uint16_t port;
  {
    LoopbackServer closed(testnet::reply(""), 0);
    port = closed.port();
  }  // listener closed: nothing listens there now
  std::string e = failure([&] { HttpClient::send(get("http://127.0.0.1:" + std::to_string(port) + "/")); });
  EXPECT_EQ(e.rfind("Unable to connect to 127.0.0.1:" + std::to_string(port) + ": ", 0), 0u) << e;
}

// Requests that would smuggle text into the request head are refused before
// anything is sent (these never connect).
TEST(HttpClient, RefusesBadRequests) {
  struct Case {
    std::string url;
    std::pair<std::string, std::string> header;
    std::string error;
  };
  const Case cases[] = {
      {"http://127.0.0.1:9/a b", {"X", "1"}, "Invalid URL: spaces and control characters are not allowed"},
      {"http://127.0.0.1:9/\r\nX: y", {"X", "1"}, "Invalid URL: spaces and control characters are not allowed"},
      {"ftp://127.0.0.1/", {"X", "1"}, "Invalid URL: unsupported scheme \"ftp\""},
      {"http://user@127.0.0.1/", {"X", "1"}, "Invalid URL: user information is not supported"},
      {"http://127.0.0.1:9/", {"X", "1\r\nInjected: yes"}, "Invalid header: X"},
      {"http://127.0.0.1:9/", {"Bad Name", "1"}, "Invalid header: Bad Name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpClient::Request r = get(c.url);
    r.headers = {c.header};
    EXPECT_EQ(failure([&] { HttpClient::send(r); }), c.error);
  }
}

TEST(HttpClient, BodyCap) {
  LoopbackServer server(testnet::reply("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n01234567890123456789"));
  HttpClient::Request r = get(server.url());
  r.maxBodyBytes = 10;
  EXPECT_EQ(failure([&] { HttpClient::send(r); }), "Reply too large");
}

// A body without framing is read straight into its buffer, which never
// holds more than the cap plus one read.
TEST(HttpClient, UnframedBodyBufferStaysNearTheCap) {
  const size_t cap = 1 << 20;
  LoopbackServer server(testnet::reply("HTTP/1.0 200 OK\r\n\r\n" + std::string(cap, 'b')));
  HttpClient::Request r = get(server.url());
  r.maxBodyBytes = cap;
  HttpResponse resp = HttpClient::send(r);
  EXPECT_EQ(resp.body.size(), cap);
  EXPECT_LE(resp.body.capacity(), cap + 16384);
}

// A claimed length is not allocated up front: the buffer grows with what
// arrives.
TEST(HttpClient, ClaimedLengthIsNotAllocated) {
  LoopbackServer server(testnet::reply("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'c')));
  HttpClient::Request r = get(server.url());
  r.maxBodyBytes = size_t(256) << 20;
  HttpResponse resp = HttpClient::send(r);
  EXPECT_EQ(resp.body.size(), 1000u);
  EXPECT_LE(resp.body.capacity(), size_t(64) * 1024);
}

TEST(HttpClient, TotalDeadlineEndsASilentServer) {
  LoopbackServer server([](int, const testnet::ReceivedRequest&, LoopbackServer& s) { s.waitForStop(10); });
  HttpClient::Request r = get(server.url(), 5);
  r.totalTimeout = 0.3;
  EXPECT_EQ(failure([&] { HttpClient::send(r); }), "Request timed out");
  r.totalTimeout = 0;
  EXPECT_EQ(failure([&] { HttpClient::send(r); }), "Request timed out");
}

namespace {

// A chunked reply of `n` one-byte chunks.
std::string oneByteChunks(size_t n) {
  std::string raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  raw.reserve(raw.size() + 6 * n + 5);
  for (size_t i = 0; i < n; ++i) raw += "1\r\nx\r\n";
  return raw + "0\r\n\r\n";
}

}  // namespace

// Many small chunks grow the body by doubling, never by the chunk: the copy
// stays linear in the body.
TEST(HttpClient, SmallChunksGrowTheBodyGeometrically) {
  LoopbackServer server(testnet::reply(oneByteChunks(100000)));
  HttpClient::Request r = get(server.url());
  HttpResponse resp = HttpClient::send(r);
  ASSERT_EQ(resp.body.size(), 100000u);
  EXPECT_EQ(resp.body.capacity(), size_t(128) * 1024);  // 64 KiB, then doubled once
}

// The total deadline is checked between chunks, on the request's clock:
// chunks already received do not carry the reply past it.
TEST(HttpClient, TotalDeadlineHoldsBetweenChunks) {
  LoopbackServer server(testnet::reply(oneByteChunks(5000)));
  HttpClient::Request r = get(server.url());
  r.totalTimeout = 1;
  // Each look at the clock is one millisecond later.
  auto ticks = std::make_shared<int>(0);
  const auto start = std::chrono::steady_clock::now();
  r.clock = [ticks, start] { return start + std::chrono::milliseconds(++*ticks); };
  EXPECT_EQ(failure([&] { HttpClient::send(r); }), "Request timed out");
  EXPECT_GE(*ticks, 1000);
  EXPECT_LT(*ticks, 1100);
  // The same reply under a clock that stands still is read whole.
  r.clock = [start] { return start; };
  LoopbackServer again(testnet::reply(oneByteChunks(5000)));
  r.url = again.url();
  EXPECT_EQ(HttpClient::send(r).body.size(), 5000u);
}

// A server that never stops sending chunks, as fast as it can, is still
// cut off by the total deadline (the server gives up by itself after 20 s).
TEST(HttpClient, TotalDeadlineEndsAnEndlessStreamOfChunks) {
  LoopbackServer server([](int fd, const testnet::ReceivedRequest&, LoopbackServer&) {
    std::string batch;
    for (int i = 0; i < 4096; ++i) batch += "1\r\nx\r\n";
    LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end)
      if (::send(fd, batch.data(), batch.size(), MSG_NOSIGNAL) <= 0) return;
  });
  HttpClient::Request r = get(server.url());
  r.totalTimeout = 0.3;
  EXPECT_EQ(failure([&] { HttpClient::send(r); }), "Request timed out");
}

// A reply without length or end never makes the body hold more than the
// cap: the byte past it fails while the body is still at the cap.
TEST(HttpClient, UnframedBodyNeverGrowsPastTheCap) {
  const size_t cap = (size_t(1) << 20) + 123;
  {
    LoopbackServer server(testnet::reply("HTTP/1.0 200 OK\r\n\r\n" + std::string(cap, 'b')));
    HttpClient::Request r = get(server.url());
    r.maxBodyBytes = cap;
    HttpResponse resp = HttpClient::send(r);
    EXPECT_EQ(resp.body.size(), cap);
    EXPECT_LE(resp.body.capacity(), cap);
  }
  for (const char* framing : {"", "Content-Length: 1048700\r\n"}) {
    LoopbackServer server(testnet::reply(std::string("HTTP/1.1 200 OK\r\n") + framing + "\r\n" + std::string(cap + 1, 'b')));
    HttpClient::Request r = get(server.url());
    r.maxBodyBytes = cap;
    EXPECT_EQ(failure([&] { HttpClient::send(r); }), "Reply too large") << framing;
  }
}

// Chunked bodies of very many tiny chunks arrive whole and byte for byte,
// in linear time: the buffer doubles from 64 KiB as the body needs, so it is
// never more than twice the body (or the first step). Each chunk reserving
// exactly its new size made 200,000 one-byte chunks quadratic.
TEST(HttpClient, ManyTinyChunksArriveWholeAndRight) {
  struct Case {
    const char* name;
    size_t chunks;
    size_t (*size)(size_t i);  // the i-th chunk's length
    const char* (*format)(size_t i);  // its size line, for the length
  };
  const Case cases[] = {
      {"200,000 one-byte chunks", 200000, [](size_t) { return size_t{1}; }, [](size_t) { return "%zx"; }},
      {"1 to 9 bytes, upper case, leading zeros, extensions", 60000, [](size_t i) { return 1 + i % 9; },
       [](size_t i) { return i % 3 == 0 ? "%zX" : i % 3 == 1 ? "000%zx" : "%zx;n=v"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    std::string expected;
    char line[32];
    for (size_t i = 0; i < c.chunks; ++i) {
      std::string chunk;
      for (size_t k = 0; k < c.size(i); ++k) chunk.push_back(static_cast<char>((i * 31 + k * 7) & 0xFF));
      std::snprintf(line, sizeof line, c.format(i), chunk.size());
      raw += std::string(line) + "\r\n" + chunk + "\r\n";
      expected += chunk;
    }
    raw += "0\r\n\r\n";
    LoopbackServer server(testnet::reply(raw));
    HttpResponse resp = HttpClient::send(get(server.url()));
    ASSERT_EQ(resp.body.size(), expected.size());
    EXPECT_TRUE(bodyOf(resp) == expected);
    size_t doubled = size_t(64) * 1024;
    while (doubled < expected.size()) doubled *= 2;
    EXPECT_EQ(resp.body.capacity(), doubled);
    EXPECT_LE(resp.body.capacity(), std::max(2 * expected.size(), size_t(64) * 1024));
  }
}

// A server that sends a little now and then, never silent for long, is cut
// off by the total deadline whatever the framing of its body.
TEST(HttpClient, TotalDeadlineEndsASlowDrip) {
  struct Case {
    const char* name;
    const char* head;
    const char* drop;  // sent every few milliseconds
  };
  const Case cases[] = {
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "1\r\nx\r\n"},
      {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n", "x"},
      {"until close", "HTTP/1.0 200 OK\r\n\r\n", "x"},
      {"headers", "HTTP/1.1 200 OK\r\n", "X-Drip: 1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server([&c](int fd, const testnet::ReceivedRequest&, LoopbackServer& s) {
      LoopbackServer::sendAll(fd, c.head);
      // Drips for up to 15 s; stops once the client has gone.
      for (int i = 0; i < 1500; ++i) {
        if (::send(fd, c.drop, std::strlen(c.drop), MSG_NOSIGNAL) <= 0) return;
        if (s.waitForStop(0.01)) return;
      }
    });
    HttpClient::Request r = get(server.url(), 5);
    r.totalTimeout = 0.5;
    EXPECT_EQ(failure([&] { HttpClient::send(r); }), "Request timed out");
  }
}
