#include "orvex/common/HttpAsync.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/LoopbackServer.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/Zlib.hpp"

using orvex::common::HttpAsync;
using platform::net::HttpRequest;
using testnet::LoopbackServer;

namespace {

std::string gzipOf(const std::string& s) {
  auto v = rt::io::Zlib::deflate(reinterpret_cast<const uint8_t*>(s.data()), s.size(), rt::io::Zlib::Format::Gzip);
  return std::string(v.begin(), v.end());
}
std::string zlibOf(const std::string& s) {
  auto v = rt::io::Zlib::deflate(reinterpret_cast<const uint8_t*>(s.data()), s.size(), rt::io::Zlib::Format::Zlib);
  return std::string(v.begin(), v.end());
}
std::string replyWith(const std::string& headers, const std::string& body) {
  return "HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
std::string chunkedReply(const std::string& headers, const std::string& body) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx", body.size());
  return "HTTP/1.1 200 OK\r\n" + headers + "Transfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n";
}

// One request's callbacks: what they received, and whether each ran on the main thread.
struct Outcome {
  std::vector<std::string> calls;  // "data:<text>" or "error:<text>"
  bool allOnMain = true;
};

class HttpAsyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::MainThread::init();
    rt::MainThread::drain();
  }

  rt::Ref<HttpRequest> request(const std::string& url, Outcome& out, double timeout = 5) {
    auto r = rt::make<HttpRequest>(rt::String(url));
    r->cnxTimeout = timeout;
    r->readTimeout = timeout;
    r->setHeader("Accept-Encoding", "gzip, deflate");
    r->onData = rt::fn([&out](rt::String s) {
      out.allOnMain = out.allOnMain && rt::MainThread::isMain();
      out.calls.push_back("data:" + s.std());
    });
    r->onError = rt::fn([&out](rt::String s) {
      out.allOnMain = out.allOnMain && rt::MainThread::isMain();
      out.calls.push_back("error:" + s.std());
    });
    return r;
  }

  // Runs frames (drains of the main thread's queue) until a callback ran,
  // for at most ten seconds, then a few more to show that nothing else comes.
  static void runFrames(const Outcome& out) {
    for (int i = 0; i < 2000 && out.calls.empty(); ++i) {
      rt::MainThread::drain();
      rt::Thread::sleep(0.005);
    }
    for (int i = 0; i < 5; ++i) {
      rt::Thread::sleep(0.005);
      rt::MainThread::drain();
    }
  }

  // Performs one asynchronous GET against a server that answers `raw`.
  static Outcome fetch(HttpAsyncTest& t, const std::string& raw, bool post = false) {
    LoopbackServer server(testnet::reply(raw));
    Outcome out;
    rt::make<HttpAsync>(t.request(server.url(), out), post);
    runFrames(out);
    return out;
  }
};

TEST_F(HttpAsyncTest, RepliesReachExactlyOneCallback) {
  const std::string text = "slot data \xE2\x82\xAC 12345 12345 12345";
  struct Case {
    const char* name;
    std::string raw;
    std::string expected;
  };
  const std::string gz = gzipOf(text);
  const Case cases[] = {
      {"gzip", replyWith("Content-Encoding: gzip\r\n", gz), "data:" + text},
      {"deflate", replyWith("Content-Encoding: deflate\r\n", zlibOf(text)), "data:" + text},
      {"lower-case header name", replyWith("content-encoding: gzip\r\n", gz), "data:" + text},
      {"upper-case coding", replyWith("Content-Encoding: GZIP\r\n", gz), "data:" + text},
      {"chunked gzip", chunkedReply("Content-Encoding: gzip\r\n", gz), "data:" + text},
      {"plain text unchanged", replyWith("", text), "data:" + text},
      {"other coding passes unchanged", replyWith("Content-Encoding: br\r\n", "raw"), "data:raw"},
      // The same gzip bytes without the header come through as they are
      // (only the UTF-8 decoding of the raw bytes, as any body).
      {"gzip without header", replyWith("", gz),
       "data:" + rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(gz.data()), gz.size())->toString().std()},
      // Length checks count bytes: a multi-byte body whose length in bytes matches.
      {"length counts bytes", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                  std::to_string(gz.size()) + "\r\n\r\n" + gz,
       "data:" + text},
      {"length not a number", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: many\r\n\r\n" + gz,
       "data:" + text},
      {"length differs (chunked)", chunkedReply("Content-Encoding: deflate\r\nContent-Length: 3\r\n", zlibOf(text)),
       "error:Incomplete data sent!"},
      {"body shorter than length", "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: 500\r\n\r\n" +
                                       zlibOf(text),
       "error:Incomplete data sent!"},
      {"not a gzip stream", replyWith("Content-Encoding: gzip\r\n", "plain words"),
       "error:Invalid compressed data: incorrect header check"},
      {"truncated deflate", chunkedReply("Content-Encoding: deflate\r\n", zlibOf(text).substr(0, 8)),
       "error:Invalid compressed data: unexpected end of stream"},
      {"dropped connection", "", "error:Connection closed before the reply"},
      {"error status", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
       "error:HTTP status 500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out = fetch(*this, c.raw);
    EXPECT_EQ(out.calls, std::vector<std::string>{c.expected});
    EXPECT_TRUE(out.allOnMain);
  }
}

TEST_F(HttpAsyncTest, DecompressionIsCapped) {
  std::string zeros((size_t(64) << 20) + 1, '\0');
  Outcome out = fetch(*this, replyWith("Content-Encoding: gzip\r\n", gzipOf(zeros)));
  EXPECT_EQ(out.calls, std::vector<std::string>{"error:Decompressed data too large"});
}

// A request with a small cap takes no more once inflated either: a few
// compressed bytes cannot unfold past it.
TEST_F(HttpAsyncTest, DecompressionStopsAtTheRequestsOwnCap) {
  struct Case {
    size_t size;  // of the inflated body
    bool taken;
  } cases[] = {{1000, true}, {1001, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string body(c.size, 'a');
    LoopbackServer server(testnet::reply(replyWith("Content-Encoding: gzip\r\n", gzipOf(body))));
    Outcome out;
    auto r = request(server.url(), out);
    r->maxReplyBytes = 1000;
    rt::make<HttpAsync>(r, false);
    runFrames(out);
    EXPECT_EQ(out.calls, std::vector<std::string>{c.taken ? "data:" + body : "error:Decompressed data too large"});
  }
}

TEST_F(HttpAsyncTest, TimeOutReachesErrorCallback) {
  LoopbackServer server([](int, const testnet::ReceivedRequest&, LoopbackServer& s) { s.waitForStop(10); });
  Outcome out;
  rt::make<HttpAsync>(request(server.url(), out, 0.2), false);
  runFrames(out);
  EXPECT_EQ(out.calls, std::vector<std::string>{"error:Read timed out"});
}

TEST_F(HttpAsyncTest, PostBodyRoundTrip) {
  LoopbackServer server([](int fd, const testnet::ReceivedRequest& req, LoopbackServer&) {
    LoopbackServer::sendAll(fd, replyWith("Content-Encoding: gzip\r\n", gzipOf("echo:" + req.body)));
  });
  Outcome out;
  auto r = request(server.url("/upload_save.php?slot=2"), out);
  r->setPostData("b\xC3\xA4" "ckup \xF0\x9F\x92\xBE");
  rt::make<HttpAsync>(r, true);
  runFrames(out);
  EXPECT_EQ(out.calls, std::vector<std::string>{"data:echo:b\xC3\xA4" "ckup \xF0\x9F\x92\xBE"});
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].head.rfind("POST /upload_save.php?slot=2 HTTP/1.1", 0), 0u);
}

// A failure the client does not handle itself (here a status callback that
// throws on the worker) still ends in the error callback, on the main thread.
TEST_F(HttpAsyncTest, UnforeseenWorkerFailureReachesErrorCallback) {
  LoopbackServer server(testnet::reply(replyWith("", "fine")));
  Outcome out;
  auto r = request(server.url(), out);
  r->onStatus = rt::fn([](int32_t) { rt::throwString("status handler broke"); });
  rt::make<HttpAsync>(r, false);
  runFrames(out);
  EXPECT_EQ(out.calls, std::vector<std::string>{"error:status handler broke"});
  EXPECT_TRUE(out.allOnMain);
}

// The outcome waits for the next frame: nothing runs on the worker, and the
// delivery happens at the first drain after the worker finished.
TEST_F(HttpAsyncTest, DeliveryWaitsForTheFrame) {
  LoopbackServer server(testnet::reply(replyWith("", "later")));
  Outcome out;
  int before = rt::Object::liveCount();
  {
    rt::make<HttpAsync>(request(server.url(), out), false);  // the caller keeps nothing
  }
  for (int i = 0; i < 2000 && rt::MainThread::pending() == 0; ++i) rt::Thread::sleep(0.005);
  ASSERT_EQ(rt::MainThread::pending(), 1);
  EXPECT_TRUE(out.calls.empty());
  rt::MainThread::drain();
  EXPECT_EQ(out.calls, std::vector<std::string>{"data:later"});
  // Request, wrapper and worker are all released after the delivery.
  for (int i = 0; i < 400 && rt::Object::liveCount() > before; ++i) rt::Thread::sleep(0.005);
  EXPECT_EQ(rt::Object::liveCount(), before);
}

TEST_F(HttpAsyncTest, SynchronousModeDeliversBeforeReturning) {
  LoopbackServer server(testnet::reply(replyWith("Content-Encoding: deflate\r\n", zlibOf("now"))));
  Outcome out;
  HttpAsync::requestSync(request(server.url(), out), false);
  EXPECT_EQ(out.calls, std::vector<std::string>{"data:now"});
  EXPECT_EQ(rt::MainThread::pending(), 0);
}

TEST_F(HttpAsyncTest, CreatedByName) {
  LoopbackServer server(testnet::reply(replyWith("", "named")));
  Outcome out;
  rt::Dynamic args[] = {rt::Dynamic(request(server.url(), out)), rt::Dynamic(false)};
  auto a = rt::ClassInfo::byName("com.tamsinvoll.orvex.common.HttpAsync")->create(rt::Args(args, 2));
  EXPECT_FALSE(rt::Reflect::field(a, "mutex").isNull());
  runFrames(out);
  EXPECT_EQ(out.calls, std::vector<std::string>{"data:named"});
  EXPECT_TRUE(rt::Reflect::field(a, "__complete").isNull());
}

}  // namespace
