// The cloud-save service's request (`send`) over the scripted transport and
// over real HTTP on the loopback address, the session cookie, the logged
// address, and the sign-in state the title screen reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mining/network/CloudSaves.hpp"
#include "mining/network/HttpCloudTransport.hpp"
#include "mining/network/ScriptedCloudTransport.hpp"
#include "platform/net/LoopbackServer.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Thread.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {
namespace {

std::vector<std::string>& traceLines() {
  static std::vector<std::string> lines;
  return lines;
}

class CloudSavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::MainThread::drain();
    traceLines().clear();
    previous_ = rt::Trace::setFunction([](const rt::Dynamic& v, const rt::PosInfos&) {
      traceLines().push_back(v.toString().std());
    });
    transport = rt::make<ScriptedCloudTransport>();
    CloudSaves::useTransport(transport);
  }
  void TearDown() override {
    rt::MainThread::drain();
    rt::Trace::setFunction(previous_);
    rt::ClassInfo::resetAllStatics();
  }
  // A completion that records what it was handed ("null" for null).
  rt::Ref<rt::Function> recorder() {
    auto got = got_;
    return rt::nativeFunction([got](rt::Args a) {
      got->push_back(a[0].isNull() ? std::string("null") : a[0].toString().std());
      return rt::Dynamic();
    });
  }
  bool traced(const std::string& line) const {
    for (const std::string& t : traceLines())
      if (t == line) return true;
    return false;
  }
  rt::Ref<ScriptedCloudTransport> transport;
  std::shared_ptr<std::vector<std::string>> got_ = std::make_shared<std::vector<std::string>>();
  rt::TraceFn previous_;
};

TEST_F(CloudSavesTest, TheReplyArrivesFromTheFrameLoopOnce) {
  transport->reply(rt::String("{\"latest\": \"1.5\"}"));
  CloudSaves::send(rt::String("http://versions.example/cragmere.json"), recorder());
  EXPECT_TRUE(got_->empty()) << "the reply waits for the frame loop";
  rt::MainThread::drain();
  rt::MainThread::drain();
  EXPECT_EQ(*got_, std::vector<std::string>{"{\"latest\": \"1.5\"}"});
  ASSERT_EQ(transport->requests->length(), 1);
  const rt::Ref<rt::Anon> sent = transport->requests->get(0);
  EXPECT_EQ(sent->get(rt::Atom("url")).toString().std(), "http://versions.example/cragmere.json");
  EXPECT_TRUE(sent->get(rt::Atom("data")).isNull()) << "a GET";
  EXPECT_TRUE(sent->get(rt::Atom("cookie")).isNull());
  EXPECT_TRUE(sent->get(rt::Atom("async")).toBool());
}

// Offline, refused or failing: the completion gets null once, nothing is
// sent again, and the log says why without the password digest.
TEST_F(CloudSavesTest, FailuresGiveNullOnceAndAreNotRetried) {
  struct Case {
    const char* what;
    bool scripted;  // false: no reply queued (offline)
    const char* error;
  };
  for (const Case& c : {Case{"offline", false, ScriptedCloudTransport::NO_REPLY},
                        Case{"http error", true, "HTTP status 404 Not Found"}}) {
    SCOPED_TRACE(c.what);
    got_->clear();
    transport = rt::make<ScriptedCloudTransport>();
    CloudSaves::useTransport(transport);
    if (c.scripted) transport->fail(rt::String(c.error));
    CloudSaves::send(rt::String("http://cloud.example/download_save.php?slot=1&user=ann&pass=0123abcd"), recorder());
    for (int i = 0; i < 3; ++i) rt::MainThread::drain();
    EXPECT_EQ(*got_, std::vector<std::string>{"null"});
    EXPECT_EQ(transport->requests->length(), 1);
    EXPECT_TRUE(traced(std::string("Unable to send request 'http://cloud.example/download_save.php?slot=1&user=ann&pass=': ") +
                       c.error));
  }
  got_->clear();
  transport->reply(rt::String("0"));
  CloudSaves::send(rt::String("http://cloud.example/delete_save.php?pass=ff&slot=2"), recorder());
  rt::MainThread::drain();
  EXPECT_EQ(*got_, std::vector<std::string>{"0"});
  EXPECT_TRUE(traced("Request failed: 'http://cloud.example/delete_save.php?pass=&slot=2'"));
  for (const std::string& line : traceLines()) {
    EXPECT_EQ(line.find("0123abcd"), std::string::npos) << line;
    EXPECT_EQ(line.find("pass=ff"), std::string::npos) << line;
  }
}

TEST_F(CloudSavesTest, TheSessionCookieFollowsTheReplies) {
  struct Case {
    const char* setCookie;
    const char* cookieAfter;  // "" for none
  };
  const Case cases[] = {
      {"PHPSESSID=abc123; path=/; HttpOnly", "PHPSESSID=abc123"},
      {"PHPSESSID=def456", "PHPSESSID=def456"},
      {"theme=dark; path=/", "PHPSESSID=def456"},  // names no session: kept
      {nullptr, "PHPSESSID=def456"},               // no header: kept
  };
  for (const Case& c : cases) {
    transport->reply(rt::String("1"), c.setCookie ? rt::String(c.setCookie) : rt::String());
    CloudSaves::send(rt::String("http://cloud.example/login.php"), nullptr);
    rt::MainThread::drain();
    EXPECT_EQ(CloudSaves::cookies.isNull() ? std::string() : CloudSaves::cookies.std(), c.cookieAfter)
        << (c.setCookie ? c.setCookie : "(none)");
  }
  CloudSaves::send(rt::String("http://cloud.example/next.php"), nullptr, rt::String("body"));
  rt::MainThread::drain();
  const rt::Ref<rt::Anon> last = transport->requests->get(transport->requests->length() - 1);
  EXPECT_EQ(last->get(rt::Atom("cookie")).toString().std(), "PHPSESSID=def456");
  EXPECT_EQ(last->get(rt::Atom("data")).toString().std(), "body");
}

TEST_F(CloudSavesTest, ASynchronousRequestAnswersBeforeSendReturns) {
  transport->reply(rt::String("done"));
  CloudSaves::send(rt::String("http://cloud.example/upload_save.php?slot=0"), recorder(), rt::String("data"), false);
  EXPECT_EQ(*got_, std::vector<std::string>{"done"});
  EXPECT_FALSE(transport->requests->get(0)->get(rt::Atom("async")).toBool());
}

// What the title screen's sync-now button reads: signed in with a flagged
// slot. There is no sign-in yet, so the test sets the name.
TEST_F(CloudSavesTest, TheSyncStateNeedsASignInAndAFlaggedSlot) {
  CloudSaves::init();
  auto heard = std::make_shared<std::vector<std::string>>();
  auto listen = [heard](const char* type) {
    return rt::nativeFunction([heard, type](rt::Args) {
      heard->push_back(type);
      return rt::Dynamic();
    });
  };
  CloudSaves::dispatcher->addEventListener(rt::String("needs_sync"), listen("needs_sync"));
  CloudSaves::dispatcher->addEventListener(rt::String("end_sync"), listen("end_sync"));
  CloudSaves::username->addEventListener(rt::String("updated"), listen("updated"));
  EXPECT_FALSE(CloudSaves::isLoggedIn());
  CloudSaves::updateSlot(rt::String("slot3"), nullptr);
  CloudSaves::updateSlot(rt::String("memory_only"), nullptr);  // no slot number: not flagged
  EXPECT_EQ(CloudSaves::sync->size(), 1);
  EXPECT_TRUE(CloudSaves::sync->get(3));
  EXPECT_FALSE(CloudSaves::hasUnsynced()) << "signed out";
  CloudSaves::syncAll(true);
  EXPECT_EQ(CloudSaves::sync->size(), 1) << "signed out, the flags stay";
  CloudSaves::username->set(rt::Dynamic(rt::String("")));
  EXPECT_FALSE(CloudSaves::isLoggedIn()) << "an empty name is nobody";
  CloudSaves::username->set(rt::Dynamic(rt::String("ann")));
  EXPECT_TRUE(CloudSaves::isLoggedIn());
  EXPECT_TRUE(CloudSaves::hasUnsynced());
  EXPECT_FALSE(CloudSaves::isSlotSyncing(3));
  heard->clear();
  CloudSaves::syncAll(true);
  EXPECT_EQ(CloudSaves::sync->size(), 0);
  EXPECT_FALSE(CloudSaves::hasUnsynced());
  EXPECT_EQ(*heard, std::vector<std::string>{"needs_sync"});
  heard->clear();
  CloudSaves::logout();
  EXPECT_FALSE(CloudSaves::isLoggedIn());
  EXPECT_EQ(*heard, (std::vector<std::string>{"updated", "end_sync"}));
  heard->clear();
  CloudSaves::logout();
  EXPECT_TRUE(heard->empty()) << "signed out already";
}

// Waits (draining the main thread's queue) until `done` holds, at most 10 s.
template <class F>
bool waitFor(F done) {
  for (int i = 0; i < 2000 && !done(); ++i) {
    rt::MainThread::drain();
    if (!done()) rt::Thread::sleep(0.005);
  }
  return done();
}

// The real transport against a tiny server on 127.0.0.1: a GET with the
// cookie and the accepted encodings, the reply's body and session cookie;
// an HTTP error gives null.
TEST_F(CloudSavesTest, OverHttpOnTheLoopbackAddress) {
  CloudSaves::useTransport(nullptr);
  CloudSaves::cookies = rt::String("PHPSESSID=before");
  testnet::LoopbackServer server(testnet::reply(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nSet-Cookie: PHPSESSID=after; path=/\r\n"
      "Content-Length: 17\r\n\r\n{\"latest\":\"1.2\"}\n"));
  CloudSaves::send(rt::String(server.url("/version.json")), recorder());
  EXPECT_TRUE(rt::as<HttpCloudTransport>(CloudSaves::transport)) << "the HTTP transport by default";
  ASSERT_TRUE(waitFor([&] { return !got_->empty(); }));
  EXPECT_EQ(*got_, std::vector<std::string>{"{\"latest\":\"1.2\"}\n"});
  EXPECT_EQ(CloudSaves::cookies.std(), "PHPSESSID=after");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  std::string head = requests[0].head;
  EXPECT_EQ(head.rfind("GET /version.json HTTP/1.1\r\n", 0), 0u) << head;
  for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_NE(head.find("\r\ncookie: phpsessid=before"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\naccept-encoding: gzip, deflate"), std::string::npos) << head;

  got_->clear();
  testnet::LoopbackServer missing(testnet::reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
  CloudSaves::send(rt::String(missing.url("/gone.json")), recorder());
  ASSERT_TRUE(waitFor([&] { return !got_->empty(); }));
  EXPECT_EQ(*got_, std::vector<std::string>{"null"});
}

// Each request names the longest reply it takes: service answers 64 KiB
// unless the caller names more (save transfers); a longer body fails on the
// worker, over HTTP as over the scripted transport, and the completion gets null.
TEST_F(CloudSavesTest, RepliesLongerThanTheRequestTakesAreRefused) {
  struct Case {
    const char* what;
    size_t size;      // of the reply body
    int32_t maxReply; // 0: the default
    bool taken;
  } cases[] = {
      {"small answer at the cap", CloudRequest::SMALL_REPLY, 0, true},
      {"small answer over the cap", CloudRequest::SMALL_REPLY + 1, 0, false},
      {"a transfer names more", 200000, CloudRequest::TRANSFER_REPLY, true},
  };
  for (bool http : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (http ? " over HTTP" : " scripted"));
      got_->clear();
      traceLines().clear();
      const std::string body(c.size, 'v');
      std::unique_ptr<testnet::LoopbackServer> server;
      std::string url = "http://versions.example/latest.json";
      if (http) {
        server = std::make_unique<testnet::LoopbackServer>(testnet::reply(
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
        url = server->url("/latest.json");
        CloudSaves::useTransport(nullptr);
      } else {
        transport = rt::make<ScriptedCloudTransport>();
        transport->reply(rt::String(body));
        CloudSaves::useTransport(transport);
      }
      if (c.maxReply) CloudSaves::send(rt::String(url), recorder(), rt::String(), true, c.maxReply);
      else CloudSaves::send(rt::String(url), recorder());
      ASSERT_TRUE(waitFor([&] { return !got_->empty(); }));
      ASSERT_EQ(got_->size(), 1u);
      EXPECT_TRUE(got_->front() == (c.taken ? body : std::string("null"))) << got_->front().size() << " bytes";
      EXPECT_EQ(traced("Unable to send request '" + url + "': Reply too large"), !c.taken);
      if (!http) EXPECT_EQ(transport->requests->get(0)->get(rt::Atom("maxReply")).toInt(),
                           c.maxReply ? c.maxReply : CloudRequest::SMALL_REPLY);
    }
  }
}

}  // namespace
}  // namespace mining::network
