/*
 * Runs HttpRequest against a LoopbackServer that each test scripts with raw replies, and checks
 * which callbacks fire, with what and in what order. A test starts the server, builds a request
 * from its URL, attaches callbacks and calls request; results are read straight afterwards, so the
 * tests rely on request having finished when it returns. The first tests cover ordinary replies,
 * raw bytes, parameters, headers and use through reflection. The last one feeds slow, malformed
 * and oversized replies, many of them built by trickle and repeat, and expects a single data or
 * error callback.
 */
#include "platform/net/HttpRequest.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/LoopbackServer.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using platform::net::HttpRequest;
using testnet::LoopbackServer;

namespace {

// Records every callback of a request in call order.
struct Calls {
  std::vector<std::string> log;
  // The lambdas keep a bare pointer to this object, so it must stay alive and in place for as long
  // as r can call back.
  void attach(const rt::Ref<HttpRequest>& r) {
    r->onData = rt::fn([this](rt::String s) { log.push_back("data:" + s.std()); });
    r->onError = rt::fn([this](rt::String s) { log.push_back("error:" + s.std()); });
    r->onStatus = rt::fn([this](int32_t s) { log.push_back("status:" + std::to_string(s)); });
  }
};

rt::Ref<HttpRequest> makeRequest(const std::string& url) {
  auto r = rt::make<HttpRequest>(rt::String(url));
  r->cnxTimeout = 5;
  r->readTimeout = 5;
  return r;
}

}  // namespace

TEST(HttpRequest, EndsInExactlyOneCallback) {
  struct Case {
    const char* name;
    std::string raw;
    std::vector<std::string> log;
  };
  // Content-Length counts bytes, not characters: caf, the two bytes C3 A9 and ! make 6. A lone FF
  // is not valid UTF-8 and reaches onData as EF BF BD, the replacement character. A 404 still
  // reports its status before the error, while a connection closed with nothing sent reports no
  // status.
  const Case cases[] = {
      {"ok", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\ncaf\xC3\xA9!", {"status:200", "data:caf\xC3\xA9!"}},
      {"invalid utf-8 repaired", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\na\xFF", {"status:200", "data:a\xEF\xBF\xBD"}},
      {"error status", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", {"status:404", "error:HTTP status 404 Not Found"}},
      {"no reply", "", {"error:Connection closed before the reply"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(testnet::reply(c.raw));
    auto r = makeRequest(server.url());
    Calls calls;
    calls.attach(r);
    r->request(false);
    // Comparing the whole log also catches a callback that is repeated, missing or out of order.
    EXPECT_EQ(calls.log, c.log);
  }
}

TEST(HttpRequest, BytesCallbackTakesTheRawBody) {
  // The length 41 (38 bytes of head, 3 of body) is explicit because the body starts with a zero
  // byte, where a plain C string would end.
  LoopbackServer server(testnet::reply(std::string("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n\x00\xFFz", 41)));
  auto r = makeRequest(server.url());
  int dataCalls = 0;
  rt::Ref<rt::io::Bytes> got;
  // With onBytes set the body goes there instead, so this counter has to stay at zero.
  r->onData = rt::fn([&](rt::String) { ++dataCalls; });
  r->onBytes = rt::fn([&](rt::Ref<rt::io::Bytes> b) { got = b; });
  r->request(false);
  EXPECT_EQ(dataCalls, 0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->toHex(), "00ff7a");
  EXPECT_EQ(r->responseBytes->toHex(), "00ff7a");
  // The bytes handed over are the reply's own, held once.
  EXPECT_EQ(got, r->responseBytes);
  EXPECT_TRUE(r->response().body.empty());
}

TEST(HttpRequest, ParametersHeadersAndReplyHeaders) {
  // Two connections are allowed, since the server closes each one after its reply and the post
  // needs its own.
  LoopbackServer server(testnet::reply("HTTP/1.1 200 OK\r\nset-cookie: PHPSESSID=x1; path=/\r\nContent-Length: 0\r\n\r\n"), 2);
  auto get = makeRequest(server.url("/login.php?v=1"));
  // The URL already has a query, so this parameter is joined with &. Its own & must become %26, or
  // "co" would read as a separate parameter.
  get->setParameter("user", "J\xC3\xB6rg & co");
  get->setHeader("Accept-Encoding", "gzip");
  get->setHeader("accept-encoding", "gzip, deflate");  // same name: replaced
  get->request(false);
  EXPECT_EQ(get->status, 200);
  // The reply spells the name set-cookie, so the lookup has to ignore case. An absent header gives
  // null, not an empty string.
  EXPECT_EQ(get->getResponseHeader("Set-Cookie"), "PHPSESSID=x1; path=/");
  EXPECT_TRUE(get->getResponseHeader("Content-Type").isNull());
  EXPECT_EQ(rt::Reflect::getProperty(get, "responseHeaders").toString(),
            "{set-cookie => PHPSESSID=x1; path=/, Content-Length => 0}");

  auto post = makeRequest(server.url("/form"));
  post->setParameter("a", "1 2");
  post->setParameter("b", "=");
  post->request(true);

  // The server records a request before it replies, so both are listed once the two calls have
  // returned.
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].head.substr(0, reqs[0].head.find("\r\n")), "GET /login.php?v=1&user=J%C3%B6rg%20%26%20co HTTP/1.1");
  // The replaced header keeps the spelling of the first setHeader call and takes the value of the
  // second.
  EXPECT_NE(reqs[0].head.find("\r\nAccept-Encoding: gzip, deflate\r\n"), std::string::npos);
  EXPECT_EQ(reqs[0].head.find("Accept-Encoding: gzip\r\n"), std::string::npos);
  EXPECT_NE(reqs[1].head.find("\r\nContent-Type: application/x-www-form-urlencoded"), std::string::npos);
  EXPECT_EQ(reqs[1].body, "a=1%202&b=%3D");
}

TEST(HttpRequest, CreatedAndDrivenByName) {
  LoopbackServer server(testnet::reply("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\npong"));
  const rt::ClassInfo* ci = rt::ClassInfo::byName("platform.net.HttpRequest");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic url = rt::String(server.url());
  rt::Ref<rt::Object> r = ci->create(rt::Args(&url, 1));
  rt::String got;
  rt::Reflect::setField(r, "onData", rt::fn([&](rt::String s) { got = s; }));
  rt::Reflect::setField(r, "readTimeout", 5);
  rt::Reflect::callField(r, "setPostData", {rt::String("ping")});
  rt::Reflect::callField(r, "request", {true});
  EXPECT_EQ(got, "pong");
  EXPECT_EQ(server.requests().at(0).body, "ping");
}

namespace {

// Server behaviours the game does not control. Each handler is bounded and
// stops by itself once the client has gone (a send fails).
void trickle(int fd, const std::string& head, int bytes, int everyMillis) {
  if (!head.empty()) LoopbackServer::sendAll(fd, head);
  for (int i = 0; i < bytes; ++i) {
    // MSG_NOSIGNAL turns a write to a closed connection into a failed send; otherwise SIGPIPE
    // could end the test process. Returning early also lets the server's destructor join this
    // thread sooner.
    if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(everyMillis));
  }
}

// Pieces go out in batches of 64, so times should be a multiple of 64: 100 would send just 64.
void repeat(int fd, const std::string& head, const std::string& piece, int times, const std::string& tail = "") {
  LoopbackServer::sendAll(fd, head);
  std::string batch;
  for (int i = 0; i < 64; ++i) batch += piece;
  for (int i = 0; i < times / 64; ++i)
    if (::send(fd, batch.data(), batch.size(), MSG_NOSIGNAL) <= 0) return;
  LoopbackServer::sendAll(fd, tail);
}

}  // namespace

// Every hostile reply ends in one callback, long before the server would
// have let go.
TEST(HttpRequest, HostileRepliesEndInOneCallback) {
  struct Case {
    const char* name;
    LoopbackServer::Handler handler;
    std::string outcome;  // the last callback
    double total = 20;    // the request's total time-out
  };
  using R = const testnet::ReceivedRequest&;
  // In the trickle cases 400 bytes spaced 50 ms apart last about 20 s. No single wait is long, so
  // the total time-out of 0.5 has to end the request.
  const Case cases[] = {
      {"a byte a second in the body",
       [](int fd, R, LoopbackServer&) { trickle(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", 400, 50); },
       "error:Request timed out", 0.5},
      {"a byte a second in the headers",
       [](int fd, R, LoopbackServer&) { trickle(fd, "HTTP/1.1 200 OK\r\nX-Slow: ", 400, 50); }, "error:Request timed out", 0.5},
      {"a byte a second without framing",
       [](int fd, R, LoopbackServer&) { trickle(fd, "HTTP/1.0 200 OK\r\n\r\n", 400, 50); }, "error:Request timed out", 0.5},
      {"endless interim replies",
       [](int fd, R, LoopbackServer&) { repeat(fd, "", "HTTP/1.1 100 Continue\r\n\r\n", 64 * 1000); },
       "error:Invalid HTTP reply: too many interim replies"},
      {"status below 100", [](int fd, R, LoopbackServer&) { LoopbackServer::sendAll(fd, "HTTP/1.1 099 Odd\r\n\r\n"); },
       "error:Invalid HTTP reply: status out of range"},
      {"status 000", [](int fd, R, LoopbackServer&) { LoopbackServer::sendAll(fd, "HTTP/1.1 000 Odd\r\n\r\n"); },
       "error:Invalid HTTP reply: status out of range"},
      {"status above 599", [](int fd, R, LoopbackServer&) { LoopbackServer::sendAll(fd, "HTTP/1.1 600 Odd\r\n\r\n"); },
       "error:Invalid HTTP reply: status out of range"},
      {"many small chunks",
       [](int fd, R, LoopbackServer&) {
         // 102,400 one-byte chunks take 614,400 bytes on the wire, still below the cap of
         // 1,048,576, so this reply must succeed.
         repeat(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "1\r\nx\r\n", 64 * 1600, "0\r\n\r\n");
       },
       "data:" + std::string(64 * 1600, 'x')},
      {"chunks with huge extensions",
       [](int fd, R, LoopbackServer&) {
         // The body is only 640 bytes but its framing is about 6.4 MB, so a limit on body size
         // alone would not stop it.
         repeat(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                "1;" + std::string(10000, 'e') + "\r\nx\r\n", 64 * 10, "0\r\n\r\n");
       },
       "error:Invalid HTTP reply: chunk framing too large"},
      {"endless unframed body",
       [](int fd, R, LoopbackServer&) { repeat(fd, "HTTP/1.0 200 OK\r\n\r\n", std::string(1024, 'x'), 64 * 1000); },
       "error:Reply too large"},
      {"endless chunked body",
       [](int fd, R, LoopbackServer&) {
         // Chunk sizes are hexadecimal: 400 is 1024, the length of the piece.
         repeat(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "400\r\n" + std::string(1024, 'x') + "\r\n",
                64 * 1000);
       },
       "error:Reply too large"},
      {"claimed length past the cap",
       [](int fd, R, LoopbackServer&) {
         // Only two body bytes follow, so the size error has to come from the claimed length.
         LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\nxx");
       },
       "error:Reply too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.handler);
    auto r = makeRequest(server.url());
    r->totalTimeout = c.total;
    r->maxReplyBytes = 1 << 20;
    Calls calls;
    calls.attach(r);
    auto start = std::chrono::steady_clock::now();
    r->request(false);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A trickling server would hold the request for 20 s.
    if (c.total < 1) {
      EXPECT_LT(took, 5.0);
    }
    // Calling back() on an empty log would be undefined, so the test stops here if no callback
    // came.
    ASSERT_FALSE(calls.log.empty());
    EXPECT_EQ(calls.log.back(), c.outcome);
    int outcomes = 0;
    // rfind with position 0 tests for a prefix. Status entries are not counted, so status:200
    // followed by one error is still one outcome.
    for (const std::string& l : calls.log) outcomes += l.rfind("data:", 0) == 0 || l.rfind("error:", 0) == 0;
    EXPECT_EQ(outcomes, 1);
  }
}
