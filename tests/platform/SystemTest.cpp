/*
 * Exercises the static services of System, mostly through process-wide state: the address opener,
 * the trace function, environment variables, full-screen hooks and the time zone. Free functions
 * stand in for the real opener and trace sink and append to global vectors that the address test
 * clears first and then inspects. EnvVar scopes each environment change to a block, so one set of
 * conditions does not leak into the next. Expected values are fixed text wherever the surroundings
 * can be pinned, and lower bounds where they depend on the machine.
 */
#include "platform/System.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "runtime/Trace.hpp"

using namespace rt;
using platform::System;

namespace {

std::vector<std::string> systemG_traces;
void systemCaptureTrace(const Dynamic& v, const PosInfos&) { systemG_traces.push_back(v.toString().std()); }

std::vector<std::string> g_opened;
// Reports success without launching anything, so openURL can return true for an accepted address
// and the test can count what got through.
bool recordOpen(const char* url) {
  g_opened.emplace_back(url);
  return true;
}

// Sets an environment variable for the life of the object, then restores it.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv below. An empty optional means the variable was unset, which the destructor restores
    // differently from a variable set to empty text.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(SystemTest, OnlyHttpAndHttpsAddressesAreOpened) {
  auto previousOpener = System::setUrlOpener(&recordOpen);
  auto previousTrace = Trace::setFunction(&systemCaptureTrace);
  g_opened.clear();
  systemG_traces.clear();
  const std::pair<const char*, bool> cases[] = {
      {"https://www.example.com/cloud/login.php?x=1#top", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"mailto:someone@example.com", false},
      {"steam://run/1", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"http:example.com", false},
      {"http://exa mple.com", false},
      {"http://example.com/\n--flag", false},
      {"/usr/bin/xterm", false},
      {"", false},
  };
  int accepted = 0;
  for (auto [url, ok] : cases) {
    // Taken before the call so each case is judged alone: an accepted address adds no trace, a
    // refused one exactly one.
    size_t traces = systemG_traces.size();
    EXPECT_EQ(System::openURL(url), ok) << url;
    if (ok) {
      ++accepted;
      EXPECT_EQ(systemG_traces.size(), traces) << url;
    } else {
      ASSERT_EQ(systemG_traces.size(), traces + 1) << url;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(systemG_traces.back().rfind("Warning: refused to open", 0), 0u) << systemG_traces.back();
      // The case containing "\n--flag" must still produce a single-line warning.
      EXPECT_EQ(systemG_traces.back().find('\n'), std::string::npos);
    }
  }
  EXPECT_EQ(g_opened.size(), static_cast<size_t>(accepted));
  Trace::setFunction(previousTrace);
  System::setUrlOpener(previousOpener);
}

TEST(SystemTest, ClipboardAndMessageBoxWithoutADisplay) {
  System::setClipboardText("");
  EXPECT_FALSE(System::hasClipboardText());
  // The last two bytes are one UTF-8 character, so this also checks that non-ASCII text comes back
  // unchanged.
  System::setClipboardText("copied \xC3\xA9");
  EXPECT_TRUE(System::hasClipboardText());
  EXPECT_EQ(System::getClipboardText(), "copied \xC3\xA9");

  System::setHeadless(true);
  EXPECT_TRUE(System::headless());
  testing::internal::CaptureStderr();
  System::messageBox("Error", "Null Object Reference", true);
  System::messageBox("", "Your graphics card does not support Framebuffers.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Null Object Reference\nYour graphics card does not support Framebuffers.\n");
}

TEST(SystemTest, DataDirectoryPrecedence) {
  // Pins the fallback directory for every block below, whatever account runs the test.
  EnvVar home("HOME", "/home/player");
  {
    EnvVar own("CRAGMERE_DATA_HOME", nullptr);
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(System::dataDirectory(), "/home/player/.local/share");
  }
  {
    EnvVar own("CRAGMERE_DATA_HOME", nullptr);
    // The trailing slash is dropped from the result.
    EnvVar xdg("XDG_DATA_HOME", "/xdg/data/");
    EXPECT_EQ(System::dataDirectory(), "/xdg/data");
  }
  {
    EnvVar own("CRAGMERE_DATA_HOME", nullptr);
    EnvVar xdg("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
    EXPECT_EQ(System::dataDirectory(), "/home/player/.local/share");
  }
  {
    EnvVar own("CRAGMERE_DATA_HOME", "/tmp/test-data");
    EnvVar xdg("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(System::dataDirectory(), "/tmp/test-data");
    // A directory set by code outranks both variables.
    System::setDataHome("/set/by/code");
    EXPECT_EQ(System::dataDirectory(), "/set/by/code");
    System::setDataHome("");
    EXPECT_EQ(System::dataDirectory(), "/tmp/test-data");
  }
}

TEST(SystemTest, ArgumentsHooksAndMachine) {
  char prog[] = "Kelvane", a1[] = "-port", a2[] = "7000";
  char* argv[] = {prog, a1, a2, nullptr};
  // The count of 3 includes the program name, which args() leaves out.
  System::setArgs(3, argv);
  EXPECT_EQ(System::args(), (std::vector<String>{"-port", "7000"}));

  EXPECT_FALSE(System::isFullscreen());
  System::setFullscreen(true);  // no window: nothing happens
  bool state = false;
  // The hooks hold a reference to the local state, so they must be removed before this test
  // returns.
  System::setFullscreenHooks([&] { return state; }, [&](bool on) { state = on; });
  System::setFullscreen(true);
  EXPECT_TRUE(System::isFullscreen());
  System::setFullscreenHooks(nullptr, nullptr);
  EXPECT_FALSE(System::isFullscreen());

  EXPECT_GT(System::memoryUsed(), 1 << 20);
  EXPECT_FALSE(System::hostName().empty());
}

TEST(SystemTest, WallClockAndLocalDates) {
  int64_t ms = System::epochMillis();
  // Read after ms, since the comparison below relies on this order.
  double t = System::time();
  EXPECT_GE(t * 1000.0, static_cast<double>(ms));
  EXPECT_EQ(std::fmod(std::round(t * 1000.0), 1.0), 0.0);
  // The bound falls in September 2020 when counted in milliseconds; a clock that returned seconds
  // would be far below it.
  EXPECT_GT(ms, 1600000000000LL);

  {
    // The C library keeps its own copy of the zone, so tzset must follow each change of TZ,
    // including the restoration at the end of this block.
    EnvVar tz("TZ", "UTC");
    ::tzset();
    EXPECT_EQ(System::formatDate(0), "1970-01-01 00:00:00");
    // The fraction is dropped, not rounded: .9 still gives second 20.
    EXPECT_EQ(System::formatDate(1700000000.9), "2023-11-14 22:13:20");
    // Times before 1970 round down: -0.5 becomes -1, one second before midnight. Cutting towards
    // zero would give 1970-01-01 00:00:00.
    EXPECT_EQ(System::formatDate(-0.5), "1969-12-31 23:59:59");
    EXPECT_EQ(System::formatDate(86400 * 3, "%d/%m"), "04/01");
  }
  ::tzset();
  // NaN and infinity have no calendar date, and converting them to an integer time would be
  // undefined behaviour in C++.
  EXPECT_EQ(System::formatDate(std::nan("")), "");
  EXPECT_EQ(System::formatDate(HUGE_VAL), "");
  // There is no value to check: the test passes if zero, negative and NaN durations all return.
  System::sleep(0);
  System::sleep(-1);
  System::sleep(std::nan(""));
}
