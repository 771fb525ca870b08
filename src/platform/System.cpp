/*
 * Static calls over a few process-wide globals, with SDL, the C library and /proc doing the actual
 * work. One mutex guards the strings, arguments and full-screen hooks, while the headless flag,
 * box parent and URL opener are atomics read without it. Clipboard and message box calls try SDL
 * first and otherwise use process memory or standard error. An address has to pass isOpenableURL
 * before openURL hands it to the current opener.
 */
#include "platform/System.hpp"

#include <SDL2/SDL.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <pwd.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "runtime/Trace.hpp"
#include "runtime/io/Utf8.hpp"

namespace platform {

namespace {

std::mutex g_mutex;  // guards everything below that is not atomic
std::string g_clipboard;  // the clipboard when SDL's is not available
std::string g_dataHome;
std::vector<rt::String> g_args;
std::function<bool()> g_fullscreenGet;
std::function<void(bool)> g_fullscreenSet;
std::atomic<int> g_headless{-1};  // -1: decide from the environment
std::atomic<SDL_Window*> g_boxParent{nullptr};

bool sdlOpenUrl(const char* url) { return SDL_OpenURL(url) == 0; }
std::atomic<System::UrlOpener> g_urlOpener{&sdlOpenUrl};

bool sdlVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// An empty variable counts as unset, so DISPLAY="" means no display to headless().
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// A shortened, single-line copy of outside text for the log.
std::string printable(std::string_view s) {
  std::string out;
  // The unsigned type keeps bytes from 0x80 up out of the control range, so they pass unchanged,
  // while a newline turns into "?" and cannot start a new log line. A 250-byte text gives its
  // first 200 bytes and "...".
  for (unsigned char c : s.substr(0, 200)) out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  if (s.size() > 200) out += "...";
  return out;
}

}  // namespace

// --- clipboard ----------------------------------------------------------------

rt::String System::getClipboardText() {
  if (sdlVideo()) {
    if (char* t = SDL_GetClipboardText()) {
      rt::String s = rt::io::Utf8::decode(std::string_view(t));
      // SDL passes ownership of the text to the caller, and it has to go back through SDL_free
      // once decode has read it.
      SDL_free(t);
      return s;
    }
    // While video runs, SDL's answer is final: a null reads as empty text and g_clipboard is not
    // consulted.
    return rt::String("");
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  return rt::String(g_clipboard);
}

void System::setClipboardText(const rt::String& text) {
  {
    // The copy is kept even when SDL takes the text too, so a read made after video has shut down
    // still finds the last text set here. The inner block releases the lock before SDL is called.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_clipboard = text.std();
  }
  if (sdlVideo()) SDL_SetClipboardText(text.c_str());
}

bool System::hasClipboardText() {
  if (sdlVideo()) return SDL_HasClipboardText() == SDL_TRUE;
  std::lock_guard<std::mutex> lock(g_mutex);
  return !g_clipboard.empty();
}

// --- message box ----------------------------------------------------------------

void System::setHeadless(bool headless) { g_headless = headless ? 1 : 0; }

// A value from setHeadless wins over the environment, which is otherwise read again on each call.
// SDL_VIDEODRIVER can only turn headless on: "dummy" does so even with DISPLAY set, but another
// driver name still needs one of the display variables.
bool System::headless() {
  int h = g_headless.load();
  if (h >= 0) return h == 1;
  if (const char* driver = env("SDL_VIDEODRIVER")) {
    std::string d(driver);
    if (d == "offscreen" || d == "dummy") return true;
  }
  return !env("DISPLAY") && !env("WAYLAND_DISPLAY");
}

void System::setMessageBoxParent(SDL_Window* window) { g_boxParent = window; }

void System::messageBox(const rt::String& title, const rt::String& message, bool error) {
  if (!headless()) {
    Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Zero is SDL's success value. Any other result falls through to the standard error line, so
    // the message still appears.
    if (SDL_ShowSimpleMessageBox(flags, title.c_str(), message.c_str(), g_boxParent.load()) == 0) return;
  }
  std::string line = title.view().empty() ? message.std() : title.std() + ": " + message.std();
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// --- web addresses --------------------------------------------------------------

bool System::isOpenableURL(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  size_t rest;
  if (startsWithNoCase("https://"))
    rest = 8;
  else if (startsWithNoCase("http://"))
    rest = 7;
  else
    return false;
  if (url.size() > 8192 || url.size() == rest) return false;
  char first = url[rest];
  if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':') return false;  // no host
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

// Null restores the SDL opener, so g_urlOpener never holds null and openURL can call it unchecked.
// The previous opener is returned, which lets a caller put it back.
System::UrlOpener System::setUrlOpener(UrlOpener opener) { return g_urlOpener.exchange(opener ? opener : &sdlOpenUrl); }

bool System::openURL(const rt::String& url) {
  if (!isOpenableURL(url.view())) {
    // Refused text may hold control characters or be very long, hence printable() here.
    RT_TRACE(rt::String("Warning: refused to open \"" + printable(url.view()) + "\": only http and https addresses are opened"));
    return false;
  }
  if (!g_urlOpener.load()(url.c_str())) {
    RT_TRACE(rt::String("Warning: could not open \"" + printable(url.view()) + "\": " + SDL_GetError()));
    return false;
  }
  return true;
}

// --- full screen ------------------------------------------------------------------

void System::setFullscreenHooks(std::function<bool()> get, std::function<void(bool)> set) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_fullscreenGet = std::move(get);
  g_fullscreenSet = std::move(set);
}

bool System::isFullscreen() {
  std::function<bool()> get;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The hook is copied so that it runs with the mutex released. A std::mutex is not recursive,
    // so a hook calling back into a locking method here would otherwise deadlock.
    get = g_fullscreenGet;
  }
  return get ? get() : false;
}

void System::setFullscreen(bool on) {
  std::function<void(bool)> set;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    set = g_fullscreenSet;
  }
  if (set) set(on);
}

// --- process and machine ------------------------------------------------------------

int64_t System::memoryUsed() {
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long long size = 0, resident = 0;
    int n = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    // The second number in statm is resident pages, not bytes: 2500 pages of 4096 bytes give
    // 10240000. A short read falls through to getrusage.
    if (n == 2) return static_cast<int64_t>(resident) * static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
  }
  struct rusage ru {};
  if (::getrusage(RUSAGE_SELF, &ru) == 0) return static_cast<int64_t>(ru.ru_maxrss) * 1024;  // peak, in KiB
  return 0;
}

rt::String System::hostName() {
  // The zero fill and the length of 255 leave the last byte 0, so the text is terminated even if
  // gethostname cuts a long name without doing so.
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return rt::String("");
  return rt::io::Utf8::decode(std::string_view(buf));
}

std::string System::dataDirectory() {
  std::string base;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    base = g_dataHome;
  }
  if (base.empty()) {
    if (const char* v = env("CRAGMERE_DATA_HOME")) {
      base = v;
    } else if (const char* xdg = env("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
      base = xdg;  // relative values are invalid by the XDG rules and ignored
    } else {
      const char* home = env("HOME");
      if (!home) {
        // getpwuid may return static storage that a later call overwrites; the path is copied into
        // `base` just below.
        struct passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : nullptr;
      }
      base = std::string(home ? home : ".") + "/.local/share";
    }
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // A lone "/" survives the trimming because the loop stops at one character, while "/data//"
  // comes out as "/data".
  return base;
}

void System::setDataHome(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dataHome = path;
}

void System::setArgs(int argc, char** argv) {
  std::vector<rt::String> a;
  // A null entry becomes an empty argument, so those after it keep their positions.
  for (int i = 1; i < argc; ++i) a.push_back(rt::io::Utf8::decode(std::string_view(argv[i] ? argv[i] : "")));
  setArgs(std::move(a));
}

void System::setArgs(std::vector<rt::String> args) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_args = std::move(args);
}

std::vector<rt::String> System::args() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Returned by value under the lock, so a caller can walk its list while setArgs replaces the
  // stored one.
  return g_args;
}

// --- time -----------------------------------------------------------------------------

int64_t System::epochMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double System::time() { return static_cast<double>(epochMillis()) / 1000.0; }

rt::String System::formatDate(double epochSeconds, const char* format) {
  // Converting a double that time_t cannot hold is undefined, so NaN, infinities and huge values
  // are turned away before the cast.
  if (!std::isfinite(epochSeconds) || std::fabs(epochSeconds) > 1e15 || !format) return rt::String("");
  // Rounds towards the past, also before 1970: -0.5 becomes -1, where a plain cast would give 0.
  std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds));
  std::tm tm {};
  if (!::localtime_r(&t, &tm)) return rt::String("");
  if (!*format) return rt::String("");
  // strftime gives 0 both for "did not fit" and for an empty result; grow a
  // few times, then give up.
  for (size_t size = 64; size <= 65536; size *= 4) {
    // The sizes tried are 64, 256, 1024, 4096, 16384 and 65536 bytes.
    std::string buf(size, '\0');
    size_t n = std::strftime(buf.data(), size, format, &tm);
    if (n > 0) return rt::io::Utf8::decode(std::string_view(buf.data(), n));
  }
  return rt::String("");
}

void System::sleep(double seconds) {
  // Written as a negation because each comparison with NaN is false, so NaN returns here too.
  if (!(seconds > 0)) return;
  // The one-day cap also turns infinity into a duration that sleep_for can represent.
  if (seconds > 86400.0) seconds = 86400.0;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace platform
