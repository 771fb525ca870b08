#include "platform/net/HttpRequest.hpp"

#include <gtest/gtest.h>

#include <string>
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
    EXPECT_EQ(calls.log, c.log);
  }
}

TEST(HttpRequest, BytesCallbackTakesTheRawBody) {
  LoopbackServer server(testnet::reply(std::string("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n\x00\xFFz", 41)));
  auto r = makeRequest(server.url());
  int dataCalls = 0;
  rt::Ref<rt::io::Bytes> got;
  r->onData = rt::fn([&](rt::String) { ++dataCalls; });
  r->onBytes = rt::fn([&](rt::Ref<rt::io::Bytes> b) { got = b; });
  r->request(false);
  EXPECT_EQ(dataCalls, 0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->toHex(), "00ff7a");
  EXPECT_EQ(r->responseBytes->toHex(), "00ff7a");
}

TEST(HttpRequest, ParametersHeadersAndReplyHeaders) {
  LoopbackServer server(testnet::reply("HTTP/1.1 200 OK\r\nset-cookie: PHPSESSID=x1; path=/\r\nContent-Length: 0\r\n\r\n"), 2);
  auto get = makeRequest(server.url("/login.php?v=1"));
  get->setParameter("user", "J\xC3\xB6rg & co");
  get->setHeader("Accept-Encoding", "gzip");
  get->setHeader("accept-encoding", "gzip, deflate");  // same name: replaced
  get->request(false);
  EXPECT_EQ(get->status, 200);
  EXPECT_EQ(get->getResponseHeader("Set-Cookie"), "PHPSESSID=x1; path=/");
  EXPECT_TRUE(get->getResponseHeader("Content-Type").isNull());
  EXPECT_EQ(rt::Reflect::getProperty(get, "responseHeaders").toString(),
            "{set-cookie => PHPSESSID=x1; path=/, Content-Length => 0}");

  auto post = makeRequest(server.url("/form"));
  post->setParameter("a", "1 2");
  post->setParameter("b", "=");
  post->request(true);

  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].head.substr(0, reqs[0].head.find("\r\n")), "GET /login.php?v=1&user=J%C3%B6rg%20%26%20co HTTP/1.1");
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
