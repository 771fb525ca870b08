// The cloud-save service's request (`send`) over the scripted transport and
// over real HTTP on the loopback address, the session cookie, the logged
// address; the request queue, sign-in and sign-out, the remembered account.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/cloudsaves/ProtectedText.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/SharedObject.hpp"
#include "platform/File.hpp"
#include "platform/System.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Md5.hpp"
#include "mining/network/HttpCloudTransport.hpp"
#include "mining/network/ScriptedCloudTransport.hpp"
#include "platform/net/LoopbackServer.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Thread.hpp"
#include "runtime/Trace.hpp"
#include "mining/support/CoreTexts.hpp"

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

// Signed in by a "1" reply, with the queue's handlers recorded.
class CloudQueueTest : public CloudSavesTest {
 protected:
  void SetUp() override {
    CloudSavesTest::SetUp();
    home_ = std::filesystem::temp_directory_path() / ("cragmere-cloudq-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
    platform::SharedObject::closeAll();
    platform::System::setDataHome(home_.string());
    playertest::loadCoreTexts("cloud_login.xml");
    CloudSaves::init();
  }
  void TearDown() override {
    CloudSavesTest::TearDown();
    platform::SharedObject::closeAll();
    platform::System::setDataHome("");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  void signIn() {
    transport->reply(rt::String("1"));
    CloudSaves::modalLogin(rt::String("ann"), rt::String("secret"), false);
    rt::MainThread::drain();
    ASSERT_TRUE(CloudSaves::isLoggedIn());
  }
  std::vector<std::string> sentPaths() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < transport->requests->length(); ++i) {
      std::string u = transport->urlAt(i).std();
      const size_t base = u.find(".php");
      const size_t slash = u.rfind('/', base);
      out.push_back(u.substr(slash + 1));
    }
    return out;
  }
  std::filesystem::path home_;
};

// A request equal to the one being sent is queued anew (its reply belongs to
// the data it carried); two equal requests waiting behind it become one with
// the later data and the first handler. processQueue with more than one
// request waiting sends nothing new.
TEST_F(CloudQueueTest, EqualRequestsMergeOnlyWhileWaiting) {
  signIn();
  auto q = CloudSaves::get();
  const rt::String up("upload_save.php?slot=2&md5=aa");
  transport->reply(rt::String("1"));   // the scripted answers are taken as each is sent
  transport->reply(rt::String("ok"));
  q->enqueue(up, recorder(), rt::String("first"));
  q->processQueue();
  ASSERT_EQ(transport->requests->length(), 2);  // sign-in and the head
  q->enqueue(up, recorder(), rt::String("second"));
  q->processQueue();
  q->enqueue(up, nullptr, rt::String("third"));
  q->processQueue();
  EXPECT_EQ(q->queueLength(), 2) << "the head and one merged request behind it";
  EXPECT_EQ(transport->requests->length(), 2) << "nothing new is sent while the head is out";
  for (int i = 0; i < 4; ++i) rt::MainThread::drain();
  EXPECT_EQ(*got_, (std::vector<std::string>{"1", "ok"}));
  ASSERT_EQ(transport->requests->length(), 3);
  EXPECT_EQ(transport->requests->get(1)->get(rt::Atom("data")).toString().std(), "first");
  EXPECT_EQ(transport->requests->get(2)->get(rt::Atom("data")).toString().std(), "third");
  EXPECT_EQ(q->queueLength(), 0);
  const std::string sent = transport->urlAt(2).std();
  EXPECT_NE(sent.find("upload_save.php?slot=2&md5=aa&user=ann&pass=" + rt::io::Md5::hex(rt::String("secret")).std()),
            std::string::npos) << sent;
}

// Signing out stops every slot's display at once; what is queued is dropped
// without calling its handlers when the queue next moves.
TEST_F(CloudQueueTest, SigningOutDropsTheQueueAndEndsEverySlotsSync) {
  signIn();
  auto ends = std::make_shared<int>(0);
  for (int32_t i = 0; i < CloudSaves::slots->length(); ++i)
    CloudSaves::slots->get(i)->addEventListener(rt::String("end_sync"), rt::nativeFunction([ends](rt::Args a) {
      EXPECT_FALSE(rt::as<orvexfl::events::ObjectEvent>(rt::arg(a, 0).as<rt::Event>())) << "a plain event";
      ++*ends;
      return rt::Dynamic();
    }));
  auto q = CloudSaves::get();
  transport->reply(rt::String("late"));
  q->enqueue(rt::String("download_save.php?slot=1"), recorder());
  q->processQueue();
  q->enqueue(rt::String("download_save.php?slot=3"), recorder());
  EXPECT_TRUE(CloudSaves::isSlotSyncing(1));
  EXPECT_TRUE(CloudSaves::isSlotSyncing(3));
  EXPECT_FALSE(CloudSaves::isSlotSyncing(0));
  CloudSaves::logout();
  EXPECT_EQ(*ends, 10);
  for (int i = 0; i < 3; ++i) rt::MainThread::drain();
  EXPECT_EQ(*got_, std::vector<std::string>{"late"}) << "the request already out is answered; the rest is dropped";
  EXPECT_EQ(q->queueLength(), 0);
  EXPECT_EQ(transport->requests->length(), 2);
}

// A reply that comes after a sign-out emptied the queue belongs to no
// request of the new session: it moves nothing and reaches no other handler.
TEST_F(CloudQueueTest, AReplyThatOutlivesASignOutIsDropped) {
  signIn();
  auto q = CloudSaves::get();
  transport->reply(rt::String("old"), rt::String(), 0);
  q->enqueue(rt::String("download_save.php?slot=1"), recorder());
  q->processQueue();  // out; its answer waits in the main thread's queue
  CloudSaves::logout();
  q->handleNext();    // signed out: the queue is emptied
  CloudSaves::username->set(rt::Dynamic(rt::String("ann")));  // signed in again before the old answer came
  transport->reply(rt::String("new"));
  q->enqueue(rt::String("download_save.php?slot=2"), recorder());
  q->processQueue();
  for (int i = 0; i < 4; ++i) rt::MainThread::drain();
  EXPECT_EQ(*got_, std::vector<std::string>{"new"});
  EXPECT_EQ(q->queueLength(), 0);
}

// The sign-in reply: "1" and the text after its first two characters as the
// list; "0" forgets the remembered account; anything else keeps it.
TEST_F(CloudQueueTest, SignInRepliesAndTheRememberedAccount) {
  struct Case {
    const char* what;
    bool answered;
    const char* reply;
    bool signedIn;
    bool remembered;  // afterwards
    const char* dialogue;
  } cases[] = {
      {"alone", true, "1", true, true, nullptr},
      {"one more character", true, "1x", true, true, nullptr},
      {"refused", true, "0", false, false, "login_fail"},
      {"garbled", true, "<html>", false, true, "connect_fail"},
      {"no reply", false, "", false, true, "connect_fail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloudSaves::_logout();
    ui::DialogueBox::open = rt::make<rt::Array<rt::Ref<ui::DialogueBox>>>();
    if (c.answered) transport->reply(rt::String(c.reply));
    else transport->fail(rt::String("offline"));
    CloudSaves::modalLogin(rt::String("ann"), rt::String("secret"), true);
    EXPECT_TRUE(CloudSaves::is_logging_in);
    rt::MainThread::drain();
    EXPECT_FALSE(CloudSaves::is_logging_in);
    EXPECT_EQ(CloudSaves::isLoggedIn(), c.signedIn);
    EXPECT_EQ(CloudSaves::password.isNull(), !c.signedIn);
    const rt::Ref<rt::Anon> store = CloudSaves::settings->data;
    EXPECT_EQ(!store->get(rt::Atom("name")).isNull(), c.remembered);
    if (c.remembered) {
      const rt::String pass = store->get(rt::Atom("pass")).toStringOrNull();
      EXPECT_TRUE(cloudsaves::ProtectedText::isProtected(pass)) << "never kept in the clear";
      EXPECT_EQ(cloudsaves::ProtectedText::reveal(pass), rt::String("secret"));
    }
    EXPECT_EQ(ui::DialogueBox::open->length(), c.dialogue ? 1 : 0);
    if (c.dialogue && ui::DialogueBox::open->length() == 1) {
      EXPECT_EQ(ui::DialogueBox::open->get(0)->markup,
                orvex::common::Lang::getText(rt::String("cloud"), rt::String(c.dialogue))->get().toString());
    }
  }
  const std::string login = transport->urlAt(0).std();
  EXPECT_NE(login.find("login.php?user=ann&pass=" + rt::io::Md5::hex(rt::String("secret")).std()), std::string::npos);
  for (const std::string& line : traceLines()) EXPECT_EQ(line.find(rt::io::Md5::hex(rt::String("secret")).std()), std::string::npos) << line;
  ui::DialogueBox::open = nullptr;
}

// The start signs in with the remembered account; a password an older
// version kept in the clear is used and written back protected. Without a
// name or a password nothing is sent.
TEST_F(CloudQueueTest, TheStartSignsInWithTheRememberedAccount) {
  struct Case {
    const char* name;
    const char* pass;
    bool sent;
  } cases[] = {{"bea", "plain-old", true}, {"bea", nullptr, false}, {nullptr, "plain-old", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name ? c.name : "-") + "/" + (c.pass ? c.pass : "-"));
    rt::ClassInfo::resetAllStatics();
    transport = rt::make<ScriptedCloudTransport>();
    CloudSaves::useTransport(transport);
    platform::SharedObject::closeAll();
    {
      auto store = platform::SharedObject::getLocal(rt::String(CloudSaves::STORE),
                                                    orvexfl::adv::AdvApp::storeFolder(rt::String(Main::PRODUCT)));
      store->data = rt::make<rt::Anon>();
      if (c.name) store->data->set(rt::Atom("name"), rt::Dynamic(rt::String(c.name)));
      if (c.pass) store->data->set(rt::Atom("pass"), rt::Dynamic(rt::String(c.pass)));
      store->flush();
    }
    platform::SharedObject::closeAll();
    transport->reply(rt::String("1\n"));
    CloudSaves::init();
    rt::MainThread::drain();
    EXPECT_EQ(transport->requests->length(), c.sent ? 1 : 0);
    EXPECT_EQ(CloudSaves::isLoggedIn(), c.sent);
    if (c.pass) {
      const rt::String stored = CloudSaves::settings->data->get(rt::Atom("pass")).toStringOrNull();
      EXPECT_TRUE(cloudsaves::ProtectedText::isProtected(stored));
      EXPECT_EQ(cloudsaves::ProtectedText::reveal(stored), rt::String(c.pass));
    }
  }
}

// What the title screen's sync-now button reads: signed in with a flagged
// slot; syncAll signed out keeps the flags.
TEST_F(CloudQueueTest, TheSyncStateNeedsASignInAndAFlaggedSlot) {
  auto heard = std::make_shared<std::vector<std::string>>();
  CloudSaves::dispatcher->addEventListener(rt::String("needs_sync"), rt::nativeFunction([heard](rt::Args) {
    heard->push_back("needs_sync");
    return rt::Dynamic();
  }));
  CloudSaves::updateSlot(rt::String("slot3"), nullptr);
  CloudSaves::updateSlot(rt::String("memory_only"), nullptr);  // no slot number: not flagged
  EXPECT_EQ(CloudSaves::sync->size(), 1);
  EXPECT_TRUE(CloudSaves::needsSync(rt::String("slot3")));
  EXPECT_FALSE(CloudSaves::hasUnsynced()) << "signed out";
  CloudSaves::syncAll(true);
  EXPECT_EQ(CloudSaves::sync->size(), 1) << "signed out, the flags stay";
  signIn();
  EXPECT_TRUE(CloudSaves::hasUnsynced());
  heard->clear();
  CloudSaves::syncAll(true);
  EXPECT_EQ(CloudSaves::sync->size(), 0);
  EXPECT_EQ(heard->back(), "needs_sync");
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
      if (!http) { EXPECT_EQ(transport->requests->get(0)->get(rt::Atom("maxReply")).toInt(),
                           c.maxReply ? c.maxReply : CloudRequest::SMALL_REPLY);
      }
    }
  }
}

}  // namespace
}  // namespace mining::network
