// The error report: its rows, the log cap, the masking of secrets, where it
// goes (the setting) and the upload against a loopback server.
#include "orvexfl/ErrorReport.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Kelvane/Kelvane.hpp"
#include "Version.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/LogItem.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "platform/net/LoopbackServer.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Thread.hpp"
#include "runtime/Trace.hpp"

namespace {

using orvexfl::ErrorReport;
using testnet::LoopbackServer;

const std::string kRule(38, '-');

rt::Ref<rt::Array<rt::String>> lines(const std::vector<std::string>& v) {
  auto a = rt::make<rt::Array<rt::String>>();
  for (const auto& s : v) a->push(rt::String(s));
  return a;
}

std::string osLine() {
  utsname u{};
  uname(&u);
  return std::string("OS: ") + u.sysname + " " + u.release;
}

// The report service variable, restored afterwards.
class ServiceVariable {
 public:
  ServiceVariable() {
    const char* v = std::getenv(ErrorReport::SERVICE_VARIABLE);
    if (v) saved_ = v, had_ = true;
  }
  ~ServiceVariable() {
    if (had_) setenv(ErrorReport::SERVICE_VARIABLE, saved_.c_str(), 1);
    else unsetenv(ErrorReport::SERVICE_VARIABLE);
  }
  void set(const char* v) {
    if (v) setenv(ErrorReport::SERVICE_VARIABLE, v, 1);
    else unsetenv(ErrorReport::SERVICE_VARIABLE);
  }

 private:
  std::string saved_;
  bool had_ = false;
};

class ErrorReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    rt::MainThread::init();
    rt::MainThread::drain();
    service.set(nullptr);
  }
  void TearDown() override {
    rt::MainThread::drain();
    rt::ClassInfo::resetAllStatics();
  }

  // A "settings" store that is not on disk, holding `record`.
  static void useSettings(const rt::Ref<rt::Anon>& record) {
    auto store = rt::make<platform::SharedObject>(rt::String("settings"), std::string("/nonexistent-cragmere-test"),
                                                  std::string("/nonexistent-cragmere-test/settings"));
    store->data = record;
    orvexfl::adv::AdvApp::settings = store;
  }

  // Posts `text` and runs frames until one callback came (at most 10 s).
  std::vector<std::string> postAndWait(const std::string& text) {
    std::vector<std::string> got;
    auto onSent = rt::fn([&got](rt::String s) { got.push_back((rt::MainThread::isMain() ? "sent:" : "off-main:") + s.std()); });
    auto onFailed = rt::fn([&got](rt::String s) { got.push_back((rt::MainThread::isMain() ? "failed:" : "off-main:") + s.std()); });
    ErrorReport::post(rt::String(text), onSent, onFailed);
    EXPECT_TRUE(got.empty()) << "callbacks run later, never inside post";
    for (int i = 0; i < 2000 && got.empty(); ++i) {
      rt::MainThread::drain();
      rt::Thread::sleep(0.005);
    }
    for (int i = 0; i < 5; ++i) {
      rt::Thread::sleep(0.005);
      rt::MainThread::drain();
    }
    return got;
  }

  ServiceVariable service;
};

TEST_F(ErrorReportTest, RowsInOrderWithTheProgramsConfigurationAndTheRealSystem) {
  const std::string r =
      ErrorReport::build(rt::Dynamic(rt::String("Boom")), lines({"Main:12: ready", "    second"}),
                         rt::String("2026-01-02 03:04:05"), rt::String("2026-01-02 03:09:00"))
          .std();
  const std::string expected = kRule + "\nFilename: Cragmere\nPackage: com.tamsinvoll.cragmere\nVersion: " +
                               KELVANE_VERSION + "\n" + osLine() +
                               "\nStarted: 2026-01-02 03:04:05\nCrashed: 2026-01-02 03:09:00\n" + kRule +
                               "\nError: Boom\nLog:\nMain:12: ready\n    second";
  EXPECT_EQ(r, expected);

  // The configuration the entry built wins over the default one.
  Kelvane::configure();
  rt::Reflect::setField(rt::Dynamic(Kelvane::config), rt::Atom("version"), rt::Dynamic(rt::String("9.9.9")));
  const std::string r2 = ErrorReport::build(rt::Dynamic(), nullptr, rt::String("a"), rt::String("b")).std();
  EXPECT_NE(r2.find("\nVersion: 9.9.9\n"), std::string::npos);
  EXPECT_NE(r2.find("\nError: null\nLog:"), std::string::npos);
  EXPECT_EQ(r2.substr(r2.size() - 4), "Log:") << "an empty log ends the report with Log:";
}

TEST_F(ErrorReportTest, ErrorTextLosesTheCodePoints7FToFF) {
  struct Case {
    rt::Dynamic error;
    std::string text;
  } cases[] = {
      {rt::Dynamic(), "null"},
      {rt::Dynamic(rt::String("Gr\xC3\xBC\xC3\x9F" "e\x7F \xD0\x96 \xE4\xB8\xAD")), "Gre \xD0\x96 \xE4\xB8\xAD"},
      {rt::Dynamic(1.5), "1.5"},
      {rt::Dynamic(rt::make<orvexfl::LogItem>(rt::String("x"), 0)), "[LogItem]"},
  };
  for (const auto& c : cases) {
    const std::string r = ErrorReport::build(c.error, nullptr, rt::String(""), rt::String("")).std();
    EXPECT_NE(r.find("\nError: " + c.text + "\nLog:"), std::string::npos) << r;
  }
}

TEST_F(ErrorReportTest, KeepsOnlyTheLastThousandLogLines) {
  std::vector<std::string> log;
  for (int i = 0; i < 1500; ++i) log.push_back("line " + std::to_string(i));
  const std::string r = ErrorReport::build(rt::Dynamic(), lines(log), rt::String(""), rt::String("")).std();
  const std::string tail = r.substr(r.find("\nLog:") + 5);
  EXPECT_EQ(tail.rfind("\nline 500\n", 0), 0u);
  EXPECT_EQ(tail.substr(tail.size() - 10), "\nline 1499");
  size_t count = 0;
  for (char c : tail) count += c == '\n';
  EXPECT_EQ(count, 1000u);
  EXPECT_EQ(tail.find("\nline 499\n"), std::string::npos);
}

TEST_F(ErrorReportTest, MasksSecretsKeepingTheirKeys) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"login password=hunter2 ok", "login password=*** ok"},
      {"PASSWORD: hunter2", "PASSWORD: ***"},
      {R"({"password": "two words", "user": "ann"})", R"({"password": "***", "user": "ann"})"},
      {"pwd='x y' then", "pwd='***' then"},
      {"GET /a?user=ann&token=abc123&x=1", "GET /a?user=ann&token=***&x=1"},
      {"access_token: eyJhbGciOi.x.y", "access_token: ***"},
      {"api_key=K1;next", "api_key=***;next"},
      {"Cookie: PHPSESSID=abc; theme=dark", "Cookie: ***"},
      {"Set-Cookie: laravel_session=xyz; path=/", "Set-Cookie: ***"},
      {"sessionid=9f8e7d", "sessionid=***"},
      {"session=9f8e7d&sid=11", "session=***&sid=***"},
      {"Authorization: Bearer abc.def\nnext line", "Authorization: ***\nnext line"},
      {"proxy-authorization: Basic dXNlcjpwdw==", "proxy-authorization: ***"},
      {"email_code=482913 verification_code: 77", "email_code=*** verification_code: ***"},
      {"https://ann:s3cret@host/x", "https://ann:***@host/x"},
      {"otp 1 code=123456", "otp 1 code=***"},
      // Words that only look alike stay.
      {"error code: 5, the session started", "error code: 5, the session started"},
      {"passwordless login; tokens left: 3", "passwordless login; tokens left: 3"},
      {"db_password=1 mytoken: 2", "db_password=*** mytoken: ***"},
      {"key=up pass=3", "key=up pass=3"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReport::mask(rt::String(c.in)).std(), c.out) << c.in;
}

TEST_F(ErrorReportTest, MasksEveryPartOfTheBuiltReport) {
  const std::string r = ErrorReport::build(rt::Dynamic(rt::String("Failed: token=abc")),
                                           lines({"Main:3: Cookie: sid=1", "password=x"}), rt::String(""),
                                           rt::String(""))
                            .std();
  EXPECT_NE(r.find("\nError: Failed: token=***\n"), std::string::npos) << r;
  EXPECT_NE(r.find("\nLog:\nMain:3: Cookie: ***\npassword=***"), std::string::npos) << r;
  EXPECT_EQ(r.find("abc"), std::string::npos);
}

TEST_F(ErrorReportTest, EndpointComesFromTheVariableElseTheSettings) {
  struct Case {
    const char* variable;  // null: unset
    const char* setting;   // null: no settings store
    const char* endpoint;  // null: none
  } cases[] = {
      {"https://reports.example/crash", "https://other.example/", "https://reports.example/crash/bug_report.php"},
      {"https://reports.example/crash/", nullptr, "https://reports.example/crash/bug_report.php"},
      {nullptr, "https://set.example/r/", "https://set.example/r/bug_report.php"},
      {"", "https://set.example", "https://set.example/bug_report.php"},
      {nullptr, "", nullptr},
      {nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    service.set(c.variable);
    orvexfl::adv::AdvApp::settings = nullptr;
    if (c.setting) useSettings(rt::anon({{ErrorReport::SERVICE_SETTING, rt::String(c.setting)}}));
    const rt::String e = ErrorReport::endpoint();
    if (c.endpoint) {
      EXPECT_EQ(e.std(), c.endpoint);
    } else {
      EXPECT_TRUE(e.isNull()) << e.std();
    }
  }
  // A store without the field.
  service.set(nullptr);
  useSettings(rt::anon({{"volume", 3}}));
  EXPECT_TRUE(ErrorReport::endpoint().isNull());
}

TEST_F(ErrorReportTest, OnlyHttpsOrPlainHttpToLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://reports.example/bug_report.php", true},
      {"http://127.0.0.1:8080/bug_report.php", true},
      {"http://localhost/bug_report.php", true},
      {"http://LOCALHOST:9/bug_report.php", true},
      {"http://[::1]:9/bug_report.php", true},
      {"http://reports.example/bug_report.php", false},
      {"http://127.0.0.2/bug_report.php", false},
      {"http://10.0.0.1/bug_report.php", false},
  };
  for (const auto& c : cases) {
    const rt::String why = ErrorReport::refusal(rt::String(c.url));
    if (c.allowed) {
      EXPECT_TRUE(why.isNull()) << c.url << ": " << why.std();
    } else {
      EXPECT_EQ(why.std(), std::string("Reports are sent over https only: ") + c.url);
    }
  }
  EXPECT_EQ(ErrorReport::refusal(rt::String("ftp://x/")).std().rfind("Invalid URL: ", 0), 0u);
}

TEST_F(ErrorReportTest, PostsTheTextToTheService) {
  LoopbackServer server(testnet::reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
  service.set(server.url("/svc").c_str());
  const std::string text = "------\nError: x\nLog:\n\xD0\x96 line";
  EXPECT_EQ(postAndWait(text), std::vector<std::string>{"sent:ok"});
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].head.rfind("POST /svc/bug_report.php HTTP/1.1\r\n", 0), 0u) << reqs[0].head;
  std::string head = reqs[0].head;
  for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_NE(head.find("\r\naccept-encoding: gzip, deflate"), std::string::npos) << reqs[0].head;
  EXPECT_EQ(reqs[0].body, text);
}

TEST_F(ErrorReportTest, AFailedUploadGoesToOnFailed) {
  LoopbackServer server(testnet::reply("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"));
  service.set(server.url("/").c_str());
  auto got = postAndWait("r");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].rfind("failed:", 0), 0u) << got[0];
  EXPECT_NE(got[0].find("500"), std::string::npos) << got[0];
}

TEST_F(ErrorReportTest, RefusedAddressesFailWithoutAConnection) {
  EXPECT_EQ(postAndWait("r"), std::vector<std::string>{"failed:No report service is set"});
  service.set("http://reports.example");
  EXPECT_EQ(postAndWait("r"),
            std::vector<std::string>{"failed:Reports are sent over https only: http://reports.example/bug_report.php"});
}

TEST_F(ErrorReportTest, TheConsolesReportReachesTheServiceMasked) {
  LoopbackServer server(testnet::reply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
  service.set(server.url("/").c_str());
  rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  orvexfl::DeveloperConsole::begin(nullptr, nullptr);
  RT_TRACE(rt::Dynamic(rt::String("login with password=hunter2")));
  orvexfl::DeveloperConsole::sendReport(rt::Dynamic(rt::String("Boom")));
  bool sent = false;
  for (int i = 0; i < 2000 && !sent; ++i) {
    rt::MainThread::drain();
    const auto log = orvexfl::DeveloperConsole::reportLines();
    for (const rt::String& line : log->items())
      sent = sent || line.std().find("Report sent!") != std::string::npos;
    if (!sent) rt::Thread::sleep(0.005);
  }
  orvexfl::DeveloperConsole::end();
  rt::Trace::setFunction(previous);
  EXPECT_TRUE(sent);
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_NE(reqs[0].body.find("\nError: Boom\nLog:\n"), std::string::npos) << reqs[0].body;
  EXPECT_NE(reqs[0].body.find("login with password=***"), std::string::npos) << reqs[0].body;
  EXPECT_EQ(reqs[0].body.find("hunter2"), std::string::npos);
}

}  // namespace
