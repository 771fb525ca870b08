#define PCRE2_CODE_UNIT_WIDTH 8
#include "orvexfl/ErrorReport.hpp"

#include <pcre2.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Kelvane/Kelvane.hpp"
#include "orvex/common/HttpAsync.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/Url.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

namespace {

const char* const kRule = "--------------------------------------";  // 38

// --- masking ------------------------------------------------------------------------------

// One secret pattern: where it matches, the first of `groups` that took part
// in the match is replaced by "***"; the rest of the match stays.
struct SecretPattern {
  pcre2_code* code = nullptr;
  std::vector<int> groups;
};

// Keys whose value is a secret after ":" or "=" (quoted or not).
constexpr const char* kKeys =
    "[a-z0-9_-]*(?:password|passwd|passphrase|secret|token|api[_-]?key|apikey)|pwd|"
    "phpsessid|session[_-]?id|sessid|session[_-]?key|"
    "email[_-]?code|verification[_-]?code|verify[_-]?code|auth[_-]?code|confirm(?:ation)?[_-]?code|"
    "mfa[_-]?code|otp";
// Keys too common in plain text to mask after ":", masked only as "key=value"
// (query strings, forms, cookies).
constexpr const char* kAssignedKeys = "session|sid|code|auth";
// A value: double-quoted, single-quoted or a bare word.
constexpr const char* kValue = R"re((?:"([^"\r\n]*)"|'([^'\r\n]*)'|([^\s"'&;,]+)))re";

std::vector<SecretPattern> compilePatterns() {
  const std::string keyed = std::string(R"re((?<![A-Za-z0-9_])(["']?)(?:)re") + kKeys + R"re()\1\s*[:=]\s*)re" + kValue;
  const std::string assigned = std::string(R"re((?<![A-Za-z0-9_])(["']?)(?:)re") + kAssignedKeys + R"re()\1=)re" + kValue;
  struct Source {
    std::string text;
    std::vector<int> groups;
  };
  const std::vector<Source> sources = {
      // Authorization headers: the whole value, to the end of the line.
      {R"re((?<![A-Za-z0-9_-])(?:proxy-)?authorization["']?\s*[:=]\s*([^\r\n]+))re", {1}},
      // Cookie headers: every cookie in them.
      {R"re((?<![A-Za-z0-9_-])(?:set-)?cookie["']?\s*[:=]\s*([^\r\n]+))re", {1}},
      // The password of an address ("scheme://user:password@host").
      {R"re([a-z][a-z0-9+.-]*://[^\s/:@]+:([^\s/@]+)@)re", {1}},
      {keyed, {2, 3, 4}},
      {assigned, {2, 3, 4}},
  };
  std::vector<SecretPattern> out;
  for (const auto& s : sources) {
    int err = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(s.text.data()), s.text.size(),
                      PCRE2_CASELESS | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &err, &offset, nullptr);
    if (!code) {
      PCRE2_UCHAR buf[256];
      pcre2_get_error_message(err, buf, sizeof buf);
      rt::throwString("Bad secret pattern: " + std::string(reinterpret_cast<char*>(buf)));
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter when JIT is missing
    out.push_back({code, s.groups});
  }
  return out;
}

// The compiled patterns, made on first use and freed at exit.
struct Patterns {
  std::vector<SecretPattern> list = compilePatterns();
  ~Patterns() {
    for (auto& p : list) pcre2_code_free(p.code);
  }
};

const std::vector<SecretPattern>& patterns() {
  static const Patterns p;
  return p.list;
}

std::string maskWith(const SecretPattern& p, const std::string& text) {
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(p.code, nullptr);
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  size_t start = 0;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  while (start <= text.size()) {
    const int rc = pcre2_match(p.code, subject, text.size(), start, 0, md, nullptr);
    if (rc < 0) break;  // no more matches (or a match error: the rest stays as it is)
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    const size_t end = ov[1];
    for (int g : p.groups) {
      if (g >= rc || ov[2 * g] == PCRE2_UNSET) continue;
      out.append(text, copied, ov[2 * g] - copied);
      out += "***";
      copied = ov[2 * g + 1];
      break;
    }
    start = end > ov[0] ? end : end + 1;  // patterns never match empty; guard anyway
  }
  out.append(text, copied, std::string::npos);
  pcre2_match_data_free(md);
  return out;
}

// --- values ---------------------------------------------------------------------------------

rt::String configField(const char* key) {
  rt::Ref<rt::Anon> config = Kelvane::config ? Kelvane::config : Kelvane::defaultConfig();
  return rt::Reflect::field(rt::Dynamic(config), rt::Atom(key)).toString();
}

}  // namespace

rt::String ErrorReport::displayText(const rt::Dynamic& value) {
  return DeveloperConsole::utfsafe(DeveloperConsole::string(value));
}

namespace {

bool isLoopbackHost(std::string host) {
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

void later(const rt::Ref<rt::Function>& f, const rt::Dynamic& arg) {
  if (!f) return;
  rt::MainThread::post(rt::fn([f, arg]() { (*f)(arg); }));
}

}  // namespace

rt::String ErrorReport::mask(const rt::String& text) {
  if (text.isNull()) return text;
  std::string s = text.std();
  for (const auto& p : patterns()) s = maskWith(p, s);
  return rt::String(s);
}

rt::String ErrorReport::formatTime(double epochSeconds) { return platform::System::formatDate(epochSeconds); }

rt::String ErrorReport::osName() {
  utsname u{};
  if (::uname(&u) != 0) return "Unknown";
  return rt::String(std::string(u.sysname) + " " + u.release);
}

rt::String ErrorReport::build(const rt::Dynamic& error, const rt::Ref<rt::Array<rt::String>>& logLines,
                              const rt::String& started, const rt::String& crashed) {
  std::string r;
  r += kRule;
  r += "\nFilename: " + configField("file").std();
  r += "\nPackage: " + configField("packageName").std();
  r += "\nVersion: " + configField("version").std();
  r += "\nOS: " + osName().std();
  r += "\nStarted: " + started.std();
  r += "\nCrashed: " + crashed.std();
  r += "\n";
  r += kRule;
  r += "\nError: " + displayText(error).std();
  r += "\nLog:";
  if (logLines) {
    const int32_t n = logLines->length();
    for (int32_t i = n > MAX_LOG_LINES ? n - MAX_LOG_LINES : 0; i < n; ++i) {
      r += "\n";
      r += logLines->get(i).std();
    }
  }
  return mask(rt::String(r));
}

rt::String ErrorReport::endpoint() {
  rt::String base;
  if (const char* env = std::getenv(SERVICE_VARIABLE); env && *env) {
    base = rt::String(env);
  } else if (auto& settings = adv::AdvApp::settings; settings && settings->data) {
    base = rt::Reflect::field(rt::Dynamic(settings->data), rt::Atom(SERVICE_SETTING)).toStringOrNull();
  }
  if (base.isNull() || base.std().empty()) return rt::String();
  std::string url = base.std();
  if (url.back() != '/') url += '/';
  return rt::String(url + SERVICE_PATH);
}

rt::String ErrorReport::refusal(const rt::String& url) {
  if (url.isNull() || url.std().empty()) return NO_SERVICE;
  try {
    const auto u = platform::net::Url::parse(url.view());
    if (u.secure() || isLoopbackHost(u.host)) return rt::String();
  } catch (const rt::Throw& t) {
    return t.value().toString();
  }
  return rt::String("Reports are sent over https only: " + url.std());
}

void ErrorReport::post(const rt::String& text, const rt::Ref<rt::Function>& onSent,
                       const rt::Ref<rt::Function>& onFailed) {
  const rt::String url = endpoint();
  if (rt::String why = refusal(url); !why.isNull()) {
    later(onFailed, rt::Dynamic(why));
    return;
  }
  auto r = rt::make<platform::net::HttpRequest>(url);
  r->setPostData(text);
  r->cnxTimeout = CONNECT_TIMEOUT;
  r->maxReplyBytes = platform::net::HttpRequest::kSmallReply;  // the service's answer is a short text
  r->setHeader("Accept-Encoding", "gzip, deflate");
  r->onData = onSent ? onSent : rt::fn([](rt::String) {});
  r->onError = onFailed ? onFailed : rt::fn([](rt::String) {});
  rt::make<orvex::common::HttpAsync>(r, true);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::ErrorReport, "com.tamsinvoll.orvexfl.ErrorReport", rt::Object)
void orvexfl::ErrorReport::__reflect(rt::ClassBuilder<ErrorReport>& b) {
  using R = ErrorReport;
  b.staticMethod("build", &R::build)
      .staticMethod("mask", &R::mask)
      .staticMethod("endpoint", &R::endpoint)
      .staticMethod("post", &R::post)
      .staticMethod("formatTime", &R::formatTime)
      .staticMethod("osName", &R::osName)
      .staticValue("MAX_LOG_LINES", rt::Dynamic(MAX_LOG_LINES));
}
