#pragma once
// The error report the developer console offers after an uncaught error:
// its text, the masking of secrets in it, and the upload.
//
// build(error, logLines, started, crashed) gives, each of the first nine
// lines ending in "\n":
//   38 "-"; "Filename: " file; "Package: " packageName; "Version: " version
//   (the three from the program's configuration, Kelvane.config, or the
//   configuration the program entry would build when it has not run);
//   "OS: " the running system's name and release (uname); "Started: "
//   started; "Crashed: " crashed; 38 "-"; "Error: " the error's display text
//   (DeveloperConsole.string without the code points 0x7F to 0xFF);
//   then "Log:" and every log line, each after a "\n".
// Only the last MAX_LOG_LINES lines of the log are kept (a long session's
// log would make an upload of any size), and the whole text goes through
// mask() last, so no secret reaches the report from any line.
//
// mask(text): known secret patterns keep their key and get "***" for the
// value: keys ending in password / passwd / passphrase / secret / token /
// api_key, pwd, session ids (PHPSESSID, session_id, sessid, session_key),
// e-mail and verification codes (email_code, verification_code, auth_code,
// mfa_code, otp), as `key=value`, `key: value` and `"key": "value"`; the
// more common words session, sid, code and auth only as `key=value`; the
// whole value of Cookie, Set-Cookie, Authorization and Proxy-Authorization
// headers (to the end of the line); and the password of an address
// ("scheme://user:***@host"). Keys match without regard to case.
//
// endpoint(): where reports go: the environment variable
// CRAGMERE_REPORT_SERVICE, else the field "report_service" of the
// application's "settings" store (AdvApp.settings) when there is one; the
// value is the service's base address, and "bug_report.php" is appended
// (after a "/" when the base does not end in one). null when neither is set:
// there is no built-in address.
//
// post(text, onSent, onFailed): a POST of the text (unencoded) to the
// endpoint with the header "Accept-Encoding: gzip, deflate" and a 30-second
// connection time-out, on a worker thread (HttpAsync); onSent(reply) or
// onFailed(message) runs later on the main thread. Refused at once, through
// onFailed (also on the main thread, posted like a result): no endpoint
// ("No report service is set"), an address that does not parse, and any
// scheme but https, except plain http to a loopback host (127.0.0.1, ::1,
// localhost): "Reports are sent over https only: <address>".

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace orvexfl {

class ErrorReport : public rt::Object {
 public:
  RT_CLASS(ErrorReport)

  static constexpr int32_t MAX_LOG_LINES = 1000;
  static constexpr double CONNECT_TIMEOUT = 30;
  static constexpr const char* SERVICE_VARIABLE = "CRAGMERE_REPORT_SERVICE";
  static constexpr const char* SERVICE_SETTING = "report_service";
  static constexpr const char* SERVICE_PATH = "bug_report.php";
  static constexpr const char* NO_SERVICE = "No report service is set";

  static rt::String build(const rt::Dynamic& error, const rt::Ref<rt::Array<rt::String>>& logLines,
                          const rt::String& started, const rt::String& crashed);
  static rt::String mask(const rt::String& text);
  static rt::String endpoint();
  static void post(const rt::String& text, const rt::Ref<rt::Function>& onSent, const rt::Ref<rt::Function>& onFailed);

  // A moment (seconds since 1970) as local "%Y-%m-%d %H:%M:%S".
  static rt::String formatTime(double epochSeconds);
  // "OS: " of the report: the system's name and release ("Linux 6.1.0-13-amd64").
  static rt::String osName();
  // The console's display text of a value (DeveloperConsole.string) without
  // the code points 0x7F to 0xFF (DeveloperConsole.utfsafe).
  static rt::String displayText(const rt::Dynamic& value);
  // Why an address may not take a report, or null when it may.
  static rt::String refusal(const rt::String& url);

 private:
  ErrorReport() = default;
};

}  // namespace orvexfl
