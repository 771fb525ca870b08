/*
 * Runs the account side of the cloud saves and carries their requests. A sign-in starts either in
 * `init`, with the remembered account, or in `modalLogin`, with what the user typed; both send the
 * same request, and `_login` judges the reply, records the account and hands the rest of the reply
 * to `doSync`. Requests go through `send` or `sendBody` into `transmit`, which adds the session
 * cookie and logs failures. The state is static and shared with the rest of the program, and
 * `ensure` creates the objects in it that others rely on.
 */
#include "mining/network/CloudSaves.hpp"
#include "mining/network/cloudsaves/Internal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mining/Main.hpp"
#include "mining/network/HttpCloudTransport.hpp"
#include "mining/network/LoginWindow.hpp"
#include "mining/network/cloudsaves/ProtectedText.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/Block.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/Application.hpp"
#include "runtime/Event.hpp"
#include "runtime/Serializer.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/Md5.hpp"
#include "runtime/io/Zlib.hpp"

namespace mining::network {

using orvexfl::adv::AdvApp;
using namespace cloudsaves;

// The session cookie sent with each request; `transmit` replaces it when a reply sets a new one.
rt::String CloudSaves::cookies;
rt::Ref<orvex::common::mutables::Mutable> CloudSaves::username;
// Holds the MD5 hex digest of the password once signed in, not the password as typed; null when
// signed out.
rt::String CloudSaves::password;
rt::Ref<platform::SharedObject> CloudSaves::settings;
// True from the moment a sign-in is sent until `_login` gets its reply. `login` opens no second
// window meanwhile.
bool CloudSaves::is_logging_in = false;
rt::Ref<CloudSaves> CloudSaves::instance;
rt::Ref<rt::EventDispatcher> CloudSaves::dispatcher;
rt::Ref<rt::Array<rt::Ref<rt::EventDispatcher>>> CloudSaves::slots;
rt::Ref<rt::IntMap<bool>> CloudSaves::sync;
rt::Ref<rt::Array<rt::String>> CloudSaves::md5;
rt::String CloudSaves::startSettings;
rt::Ref<CloudTransport> CloudSaves::transport;
rt::Ref<rt::Function> CloudSaves::showOverwrite;
double CloudSaves::EXIT_DEADLINE = 15;
std::function<double()> CloudSaves::clock;

namespace {

// The application the exit synchronisation is registered on.
rt::WeakRef<platform::Application> exitRegistered;

}  // namespace

// ---- the service ----

void CloudSaves::ensure() {
  // Each object is made only when absent, so repeated calls keep the instances that others have
  // already subscribed to.
  if (!dispatcher) dispatcher = rt::make<rt::EventDispatcher>();
  if (!sync) sync = rt::make<rt::IntMap<bool>>();
  if (!username) username = rt::make<orvex::common::mutables::Mutable>();
  if (!slots) {
    slots = rt::make<rt::Array<rt::Ref<rt::EventDispatcher>>>();
    for (int32_t i = 0; i < Main::SLOT_COUNT; ++i) slots->push(rt::make<rt::EventDispatcher>());
  }
  if (!md5) {
    md5 = rt::make<rt::Array<rt::String>>();
    // One entry more than there are slots: with ten slots the indexes run from 0 to 10, each null
    // at first.
    for (int32_t i = 0; i <= Main::SLOT_COUNT; ++i) md5->push(rt::String());
  }
}

void CloudSaves::init() {
  ensure();
  // Once per opened store: the title screen also calls init to make sure
  // the statics exist.
  if (settings) return;
  // A store that cannot be opened leaves `settings` null, so the test above lets the next call of
  // `init` try again.
  try {
    settings = platform::SharedObject::getLocal(rt::String(STORE), AdvApp::storeFolder(rt::String(Main::PRODUCT)));
  } catch (...) {
    trace("Warning: the cloud-save store could not be opened: " + rt::currentExceptionValue().toString().std());
    settings = nullptr;
  }
  const rt::String name = storedText("name");
  const rt::String stored = storedText("pass");
  rt::String pass = cloudsaves::ProtectedText::reveal(stored);
  if (!stored.isNull() && !cloudsaves::ProtectedText::isProtected(stored)) {
    // Written in the clear by an older version: keep it protected from now on.
    const rt::String sealed = cloudsaves::ProtectedText::protect(stored);
    if (rt::Ref<rt::Anon> d = storeData()) {
      // If the password cannot be protected its entry is removed, and the next start finds no
      // password to sign in with. The sign-in below is not affected, as `pass` was read before.
      if (sealed.isNull()) d->remove(rt::Atom("pass"));
      else d->set(rt::Atom("pass"), rt::Dynamic(sealed));
      flushStore();
    }
  }
  // Taken before the sign-in below is sent, since its reply may start a synchronisation.
  startSettings = serialisedSettings();
  // Both parts are needed; otherwise the user stays signed out until `login` is used. The reply
  // may come after `init` has returned, so the closure carries its own copies of name and
  // password.
  if (!name.isNull() && !pass.isNull()) {
    is_logging_in = true;
    send(baseAddress() + loginPath(name, pass), handler([name, pass](const rt::String& reply) {
           _login(name, pass, reply);
         }));
  }
  rt::Ref<platform::Application> app = platform::Application::current();
  // One listener for each application object, even when `init` gets this far again after a failed
  // opening of the store. The weak reference does not keep an ended application alive.
  if (app && exitRegistered.lock() != app) {
    exitRegistered = rt::WeakRef<platform::Application>(app);
    app->addEventListener(platform::Application::EXIT, rt::nativeFunction([](rt::Args) {
                            _syncAll(0);
                            return rt::Dynamic();
                          }));
  }
}

bool CloudSaves::isSafeAddress(const rt::String& address) {
  if (address.isNull()) return false;
  const std::string_view a = address.view();
  if (a.substr(0, 8) == "https://") return a.size() > 8 && a[8] != '/';
  // Plain http carries the account's digest readable on the way: only to
  // this machine (the local service of tests and development).
  for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                            "http://[::1]:", "http://[::1]/"})
    if (a.substr(0, std::strlen(local)) == local) return true;
  return false;
}

// The stored address comes first, then the environment variable, then the built-in default. A
// refused address goes straight to the default: a bad stored entry does not make the variable
// count.
rt::String CloudSaves::baseAddress() {
  rt::String base = storedText("service");
  if (base.isNull() || base.view().empty()) {
    const char* env = std::getenv("CRAGMERE_CLOUD_URL");
    if (env && *env) base = rt::String(env);
  }
  // Returned as it stands, so the constant itself has to end in a slash.
  if (base.isNull() || base.view().empty()) return rt::String(DEFAULT_SERVICE);
  if (!isSafeAddress(base)) {
    trace("Warning: the cloud-save address \"" + loggable(base).std() +
          "\" is refused (https, or http to this machine only); the default service is used");
    return rt::String(DEFAULT_SERVICE);
  }
  // Paths such as the one from `loginPath` begin without a slash and are simply appended.
  if (base.view().back() != '/') base = rt::String(base.std() + "/");
  return base;
}

// The name may hold any characters and is encoded; the digest consists of hex digits and needs no
// encoding.
rt::String CloudSaves::loginPath(const rt::String& name, const rt::String& pass) {
  return rt::String("login.php?user=" + rt::StringTools::urlEncode(name).std() +
                    "&pass=" + rt::io::Md5::hex(pass).std());
}

// Begins with "&", so it can only follow an address that already has a query. The digest is the
// one `_login` stored, the same value that `loginPath` sent.
rt::String CloudSaves::credentials() {
  const rt::Dynamic name = username ? username->get() : rt::Dynamic();
  return rt::String("&user=" + rt::StringTools::urlEncode(name.toStringOrNull()).std() +
                    "&pass=" + (password.isNull() ? std::string() : password.std()));
}

void CloudSaves::empty() {}

// The name alone decides, and an empty one counts as signed out. While a sign-in is pending this
// still gives the earlier state, because the name is set only when the reply accepts it.
bool CloudSaves::isLoggedIn() {
  if (!username) return false;
  const rt::Dynamic name = username->get();
  return !name.isNull() && !name.toString().view().empty();
}

void CloudSaves::login() {
  ensure();
  if (is_logging_in) {
    if (auto note = langText("cloud", "logging_in"))
      if (orvexfl::Application::instance) rt::make<orvexfl::ui::Popup>(128, 72, 0, note);
    return;
  }
  rt::Ref<orvexfl::ContainerSprite> c = Main::getContainer();
  auto window = rt::make<LoginWindow>(rt::Ref<rt::Object>(c), cloudText("login"),
                                      rt::nativeFunction([](rt::Args a) {
                                        modalLogin(a[0].toStringOrNull(), a[1].toStringOrNull(), a[2].toBool());
                                        return rt::Dynamic();
                                      }));
  if (c) c->addDisplay(window, 2);
}

// A remembered account is stored before the service has answered: a refusal removes it again
// through `_logout`, while a failed connection leaves it for the next start. Without `remember`,
// entries stored earlier are not touched here.
void CloudSaves::modalLogin(const rt::String& name, const rt::String& pass, bool remember) {
  ensure();
  if (remember) {
    if (rt::Ref<rt::Anon> d = storeData()) {
      d->set(rt::Atom("name"), rt::Dynamic(name));
      const rt::String sealed = cloudsaves::ProtectedText::protect(pass);
      // Never kept in the clear: without a key the account is remembered, the password not.
      if (sealed.isNull()) d->remove(rt::Atom("pass"));
      else d->set(rt::Atom("pass"), rt::Dynamic(sealed));
      flushStore();
    }
  }
  // Input waits for the answer; the note shows only when it is slow (20
  // frames hidden, then a fade in over 10).
  rt::Ref<orvexfl::transition::Block> block;
  rt::Ref<orvexfl::ui::Tooltip> tip;
  if (orvexfl::Application::instance && orvexfl::Application::instance->container) {
    block = rt::make<orvexfl::transition::Block>();
    if (auto note = langText("cloud", "logging_in")) {
      tip = rt::make<orvexfl::ui::Tooltip>(128, 72, note);
      tip->set_alpha(0);
      // The callback is handed to the tip's own animation, so a strong reference in it could keep
      // the tip alive through itself.
      rt::WeakRef<orvexfl::ui::Tooltip> w(tip);
      tip->lerp(rt::make<lerps::AlphaKeyframe>(0), 20, rt::nativeFunction([w](rt::Args) {
                  if (auto t = w.lock()) t->lerp(rt::make<lerps::AlphaKeyframe>(1), 10);
                  return rt::Dynamic();
                }));
    }
  }
  rt::WeakRef<orvexfl::ui::Tooltip> weakTip(tip);
  // Set before the request goes out: a transport that answered at once would run `_login` inside
  // `send`, and setting the flag afterwards would leave it true.
  is_logging_in = true;
  rt::Ref<orvexfl::transition::Block> held = block;
  send(baseAddress() + loginPath(name, pass), handler([held, weakTip, name, pass](const rt::String& reply) {
         // Input is released before `_login` runs, since that may show a dialogue the user has to
         // answer.
         if (held && held->get_parent()) held->remove();
         if (auto t = weakTip.lock()) {
           rt::WeakRef<orvexfl::ui::Tooltip> w(t);
           t->lerp(rt::make<lerps::AlphaKeyframe>(0), 10, rt::nativeFunction([w](rt::Args) {
                     if (auto s = w.lock()) orvexfl::OrvexFL::remove(s);
                     return rt::Dynamic();
                   }));
         }
         _login(name, pass, reply);
       }));
}

void CloudSaves::_login(const rt::String& name, const rt::String& pass, const rt::String& reply) {
  ensure();
  is_logging_in = false;
  // Any reply beginning with "1" is accepted. The second character is taken as a separator
  // whatever it is: "1 abc" passes on "abc", while "1" and "1 " pass on an empty string.
  if (!reply.isNull() && reply.view().substr(0, 1) == "1") {
    username->set(rt::Dynamic(name));
    password = rt::io::Md5::hex(pass);
    // Name and digest have to be in place by now, because `credentials` reads them for later
    // requests.
    doSync(reply.view().size() <= 2 ? rt::String("") : rt::String(reply.view().substr(2)));
    return;
  }
  // Only exactly "0" is a refusal. Null or any other text counts as a connection problem and keeps
  // the stored account.
  const bool refused = !reply.isNull() && reply.view() == "0";
  ui::DialogueBox::show(cloudText(refused ? "login_fail" : "connect_fail"));
  if (refused) _logout();
}

void CloudSaves::_logout() {
  ensure();
  // The value is cleared but the object stays, so those listening to it learn of the sign-out and
  // remain subscribed.
  username->set(rt::Dynamic());
  password = rt::String();
  if (rt::Ref<rt::Anon> d = storeData()) {
    d->remove(rt::Atom("name"));
    d->remove(rt::Atom("pass"));
    flushStore();
  }
}

void CloudSaves::logout() {
  ensure();
  if (!isLoggedIn()) return;
  _logout();
  // `_logout` alone does not tell the slots. A plain event rather than an `ObjectEvent` makes the
  // rows hide their icon without reporting a failed transfer.
  for (int32_t i = 0; i < slots->length(); ++i) dispatchSlot(i, rt::make<rt::Event>(rt::Atom("end_sync")));
}

// Blanks the value of each "pass" parameter and keeps the rest: "login.php?user=a&pass=12ab&x=1"
// becomes "login.php?user=a&pass=&x=1".
rt::String CloudSaves::loggable(const rt::String& url) {
  if (url.isNull()) return url;
  std::string s(url.view());
  for (size_t at = 0; (at = s.find("pass=", at)) != std::string::npos;) {
    // The match has to begin a parameter; in "?bypass=1" the letter before it is "y", so the
    // search moves on past it.
    if (at > 0 && s[at - 1] != '?' && s[at - 1] != '&') {
      at += 5;
      continue;
    }
    const size_t start = at + 5;
    size_t end = s.find('&', start);
    if (end == std::string::npos) end = s.size();
    s.erase(start, end - start);
    at = start;
  }
  return rt::String(s);
}

rt::String CloudSaves::sessionCookie(const rt::String& setCookie) {
  if (setCookie.isNull()) return rt::String();
  const std::string_view s = setCookie.view();
  const size_t at = s.find("PHPSESSID=");
  if (at == std::string_view::npos) return rt::String();
  // 10 is the length of "PHPSESSID=". From "PHPSESSID=ab12; path=/" the result is
  // "PHPSESSID=ab12"; without a semicolon the rest of the text is taken. Null means no session was
  // set, and the caller then keeps its old cookie.
  const size_t start = at + 10;
  const size_t end = s.find(';', start);
  return rt::String("PHPSESSID=" + std::string(s.substr(start, end == std::string_view::npos ? end : end - start)));
}

// Installing null makes the next request create an `HttpCloudTransport`.
void CloudSaves::useTransport(const rt::Ref<CloudTransport>& t) { transport = t; }

namespace {

// One exchange over the installed transport: the handler runs once, with the
// reply text or null; the session cookie follows the reply.
void transmit(CloudRequest request, const rt::Ref<rt::Function>& onComplete) {
  if (!CloudSaves::transport) CloudSaves::transport = rt::make<HttpCloudTransport>();
  request.cookie = CloudSaves::cookies;
  const rt::String shown = CloudSaves::loggable(request.url);
  // Shared by all copies of the closure below, so a second answer is ignored whichever copy
  // receives it.
  auto answered = std::make_shared<bool>(false);
  rt::Ref<rt::Function> complete = onComplete;
  auto done = [answered, complete, shown](const CloudReply& reply) {
    if (*answered) return;
    *answered = true;
    rt::Dynamic value;
    if (reply.ok) {
      const rt::String cookie = CloudSaves::sessionCookie(reply.setCookie);
      // Stored before the handler is called, so that requests the handler sends already carry the
      // new session.
      if (!cookie.isNull()) CloudSaves::cookies = cookie;
      // A reply of "0" is only logged here; the handler still receives it and can tell it from
      // null, which means that no reply came.
      if (reply.body.view() == "0") trace("Request failed: '" + shown.std() + "'");
      value = rt::Dynamic(reply.body);
    } else {
      trace("Unable to send request '" + shown.std() + "': " + reply.error.std());
    }
    if (complete) complete->call(rt::Args(&value, 1));
  };
  // Holds the transport during the call, even if a handler installs another one meanwhile.
  rt::Ref<CloudTransport> t = CloudSaves::transport;
  t->send(request, std::move(done));
}

}  // namespace

void CloudSaves::send(const rt::String& url, const rt::Ref<rt::Function>& onComplete, const rt::String& data,
                      bool async, int32_t maxReply) {
  CloudRequest request;
  request.url = url;
  request.data = data;
  request.async = async;
  request.timeout = async ? TIMEOUT : 0;
  request.maxReply = maxReply;
  transmit(std::move(request), onComplete);
}

void CloudSaves::sendBody(const rt::String& url, const rt::Ref<rt::Function>& onComplete, const rt::String& data,
                          const rt::Ref<rt::io::Bytes>& bytes, bool async, int32_t maxReply, double timeout) {
  CloudRequest request;
  request.url = url;
  // When both are given, the bytes win and the text is left out.
  request.data = bytes ? rt::String() : data;
  request.bytes = bytes;
  request.async = async;
  // A positive timeout applies to either kind of call: 5 stays 5, while 0 becomes `TIMEOUT` for an
  // asynchronous request and stays 0 otherwise.
  request.timeout = timeout > 0 ? timeout : (async ? TIMEOUT : 0);
  request.maxReply = maxReply;
  transmit(std::move(request), onComplete);
}

}  // namespace mining::network

RT_REGISTER(mining::network::CloudSaves, "com.tamsinvoll.mining.network.CloudSaves", rt::Object)
void mining::network::CloudSaves::__reflect(rt::ClassBuilder<mining::network::CloudSaves>& b) {
  using C = mining::network::CloudSaves;
  // The optional arguments are spelled out because reflection does not see the C++ defaults, so
  // they have to be kept in step with the declarations. `sendBody` and `_login` are among those
  // not registered and cannot be called by name.
  b.staticMethod("init", &C::init)
      .staticMethod("updateSlot", &C::updateSlot)
      .staticMethod("needsSync", &C::needsSync)
      .staticMethod("login", &C::login)
      .staticMethod("modalLogin", &C::modalLogin)
      .staticMethod("logout", &C::logout)
      .staticMethod("isLoggedIn", &C::isLoggedIn)
      .staticMethod("hasUnsynced", &C::hasUnsynced)
      .staticMethod("isSlotSyncing", &C::isSlotSyncing)
      .staticMethod("syncAll", &C::syncAll, rt::opt(false))
      .staticMethod("doSync", &C::doSync)
      .staticMethod("send", &C::send, rt::opt(rt::String()), rt::opt(true), rt::opt(CloudRequest::SMALL_REPLY))
      .staticMethod("useTransport", &C::useTransport)
      .staticMethod("loggable", &C::loggable)
      .staticMethod("sessionCookie", &C::sessionCookie)
      .staticField("dispatcher", &C::dispatcher)
      .staticField("slots", &C::slots)
      .staticField("sync", &C::sync)
      .staticField("md5", &C::md5)
      .staticField("username", &C::username)
      .staticField("password", &C::password)
      .staticField("settings", &C::settings)
      .staticField("is_logging_in", &C::is_logging_in)
      .staticField("instance", &C::instance)
      .staticField("startSettings", &C::startSettings)
      .staticField("showOverwrite", &C::showOverwrite)
      .staticField("EXIT_DEADLINE", &C::EXIT_DEADLINE)
      .staticField("cookies", &C::cookies)
      .staticField("transport", &C::transport);
}
