#include "mining/network/CloudSaves.hpp"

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

rt::String CloudSaves::cookies;
rt::Ref<orvex::common::mutables::Mutable> CloudSaves::username;
rt::String CloudSaves::password;
rt::Ref<platform::SharedObject> CloudSaves::settings;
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

void trace(const std::string& line) { RT_TRACE(rt::Dynamic(rt::String(line))); }

rt::Ref<orvex::common::mutables::Mutable> langText(const char* section, const char* key) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(key));
}

rt::String cloudText(const char* key) {
  auto t = langText("cloud", key);
  return t ? t->get().toStringOrNull() : rt::String(key);
}

double now() {
  if (CloudSaves::clock) return CloudSaves::clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The slot number of "slot<n>" (the text after the first four characters),
// or -2 for any other key.
int32_t slotOfKey(const rt::String& key) {
  if (key.isNull()) return -2;
  const std::string_view s = key.view();
  if (s.size() < 5 || s.size() > 7 || s.substr(0, 4) != "slot") return -2;
  int32_t n = 0;
  for (char c : s.substr(4)) {
    if (c < '0' || c > '9') return -2;
    n = n * 10 + (c - '0');
  }
  return n < Main::SLOT_COUNT ? n : -2;
}

// A decimal integer, or `fallback` when the text is not one.
bool readInt(std::string_view s, int64_t& out) {
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i >= s.size() || s.size() - i > 15) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = neg ? -v : v;
  return true;
}

rt::Ref<rt::Function> handler(std::function<void(const rt::String&)> f) {
  return rt::nativeFunction([f = std::move(f)](rt::Args a) {
    f(a.size() > 0 ? a[0].toStringOrNull() : rt::String());
    return rt::Dynamic();
  });
}

void dispatchSlot(int32_t slot, const rt::Ref<rt::Event>& event) {
  if (slot < 0 || !CloudSaves::slots || slot >= CloudSaves::slots->length()) return;
  if (auto d = CloudSaves::slots->get(slot)) d->dispatchEvent(event);
}

void announceNeedsSync() { CloudSaves::dispatcher->dispatchEvent(rt::make<rt::Event>(rt::Atom("needs_sync"))); }

bool playing() {
  rt::Ref<Main> m = Main::current();
  return m && m->player && !Main::slot.isNull();
}

// Whether a path is the download of the slot being played.
bool isPlayedDownload(const rt::String& url) {
  if (!playing()) return false;
  const std::string_view s = Main::slot.view();
  if (s.size() <= 4) return false;
  int64_t n = 0;
  if (!readInt(s.substr(4), n)) return false;
  return url.view() == "download_save.php?slot=" + std::to_string(n);
}

void flushStore() {
  if (!CloudSaves::settings) return;
  try {
    CloudSaves::settings->flush();
  } catch (...) {
    trace("Warning: the cloud-save store was not written: " + rt::currentExceptionValue().toString().std());
  }
}

rt::Ref<rt::Anon> storeData() {
  if (!CloudSaves::settings) return nullptr;
  if (!CloudSaves::settings->data) CloudSaves::settings->data = rt::make<rt::Anon>();
  return CloudSaves::settings->data;
}

rt::String storedText(const char* key) {
  rt::Ref<rt::Anon> d = storeData();
  if (!d) return rt::String();
  const rt::Dynamic v = d->get(rt::Atom(key));
  return v.isString() ? v.toString() : rt::String();
}

// The export text of a slot's bytes (Base64) written straight into `out`:
// the sign-in comparison digests ten of them, so it skips the text object.
void base64Into(const rt::io::Bytes& bytes, std::string& out) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const uint8_t* p = bytes.ptr();
  const size_t n = static_cast<size_t>(bytes.length());
  out.resize((n + 2) / 3 * 4);
  char* o = out.data();
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    *o++ = table[v >> 18];
    *o++ = table[(v >> 12) & 63];
    *o++ = table[(v >> 6) & 63];
    *o++ = table[v & 63];
  }
  if (i < n) {
    const uint32_t v = (uint32_t(p[i]) << 16) | (i + 1 < n ? uint32_t(p[i + 1]) << 8 : 0);
    *o++ = table[v >> 18];
    *o++ = table[(v >> 12) & 63];
    *o++ = i + 1 < n ? table[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
}

std::string hex(const uint8_t d[16]) {
  static const char* digits = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = digits[d[i] >> 4];
    out[2 * i + 1] = digits[d[i] & 15];
  }
  return out;
}

}  // namespace

// ---- the service ----

void CloudSaves::ensure() {
  if (!dispatcher) dispatcher = rt::make<rt::EventDispatcher>();
  if (!sync) sync = rt::make<rt::IntMap<bool>>();
  if (!username) username = rt::make<orvex::common::mutables::Mutable>();
  if (!slots) {
    slots = rt::make<rt::Array<rt::Ref<rt::EventDispatcher>>>();
    for (int32_t i = 0; i < Main::SLOT_COUNT; ++i) slots->push(rt::make<rt::EventDispatcher>());
  }
  if (!md5) {
    md5 = rt::make<rt::Array<rt::String>>();
    for (int32_t i = 0; i <= Main::SLOT_COUNT; ++i) md5->push(rt::String());
  }
}

void CloudSaves::init() {
  ensure();
  // Once per opened store: the title screen also calls init to make sure
  // the statics exist.
  if (settings) return;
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
      if (sealed.isNull()) d->remove(rt::Atom("pass"));
      else d->set(rt::Atom("pass"), rt::Dynamic(sealed));
      flushStore();
    }
  }
  startSettings = serialisedSettings();
  if (!name.isNull() && !pass.isNull()) {
    is_logging_in = true;
    send(baseAddress() + loginPath(name, pass), handler([name, pass](const rt::String& reply) {
           _login(name, pass, reply);
         }));
  }
  rt::Ref<platform::Application> app = platform::Application::current();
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

rt::String CloudSaves::baseAddress() {
  rt::String base = storedText("service");
  if (base.isNull() || base.view().empty()) {
    const char* env = std::getenv("CRAGMERE_CLOUD_URL");
    if (env && *env) base = rt::String(env);
  }
  if (base.isNull() || base.view().empty()) return rt::String(DEFAULT_SERVICE);
  if (!isSafeAddress(base)) {
    trace("Warning: the cloud-save address \"" + loggable(base).std() +
          "\" is refused (https, or http to this machine only); the default service is used");
    return rt::String(DEFAULT_SERVICE);
  }
  if (base.view().back() != '/') base = rt::String(base.std() + "/");
  return base;
}

rt::String CloudSaves::loginPath(const rt::String& name, const rt::String& pass) {
  return rt::String("login.php?user=" + rt::StringTools::urlEncode(name).std() +
                    "&pass=" + rt::io::Md5::hex(pass).std());
}

rt::String CloudSaves::credentials() {
  const rt::Dynamic name = username ? username->get() : rt::Dynamic();
  return rt::String("&user=" + rt::StringTools::urlEncode(name.toStringOrNull()).std() +
                    "&pass=" + (password.isNull() ? std::string() : password.std()));
}

void CloudSaves::empty() {}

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
      rt::WeakRef<orvexfl::ui::Tooltip> w(tip);
      tip->lerp(rt::make<lerps::AlphaKeyframe>(0), 20, rt::nativeFunction([w](rt::Args) {
                  if (auto t = w.lock()) t->lerp(rt::make<lerps::AlphaKeyframe>(1), 10);
                  return rt::Dynamic();
                }));
    }
  }
  rt::WeakRef<orvexfl::ui::Tooltip> weakTip(tip);
  is_logging_in = true;
  rt::Ref<orvexfl::transition::Block> held = block;
  send(baseAddress() + loginPath(name, pass), handler([held, weakTip, name, pass](const rt::String& reply) {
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
  if (!reply.isNull() && reply.view().substr(0, 1) == "1") {
    username->set(rt::Dynamic(name));
    password = rt::io::Md5::hex(pass);
    doSync(reply.view().size() <= 2 ? rt::String("") : rt::String(reply.view().substr(2)));
    return;
  }
  const bool refused = !reply.isNull() && reply.view() == "0";
  ui::DialogueBox::show(cloudText(refused ? "login_fail" : "connect_fail"));
  if (refused) _logout();
}

void CloudSaves::_logout() {
  ensure();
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
  for (int32_t i = 0; i < slots->length(); ++i) dispatchSlot(i, rt::make<rt::Event>(rt::Atom("end_sync")));
}

rt::String CloudSaves::loggable(const rt::String& url) {
  if (url.isNull()) return url;
  std::string s(url.view());
  for (size_t at = 0; (at = s.find("pass=", at)) != std::string::npos;) {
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
  const size_t start = at + 10;
  const size_t end = s.find(';', start);
  return rt::String("PHPSESSID=" + std::string(s.substr(start, end == std::string_view::npos ? end : end - start)));
}

void CloudSaves::useTransport(const rt::Ref<CloudTransport>& t) { transport = t; }

namespace {

// One exchange over the installed transport: the handler runs once, with the
// reply text or null; the session cookie follows the reply.
void transmit(CloudRequest request, const rt::Ref<rt::Function>& onComplete) {
  if (!CloudSaves::transport) CloudSaves::transport = rt::make<HttpCloudTransport>();
  request.cookie = CloudSaves::cookies;
  const rt::String shown = CloudSaves::loggable(request.url);
  auto answered = std::make_shared<bool>(false);
  rt::Ref<rt::Function> complete = onComplete;
  auto done = [answered, complete, shown](const CloudReply& reply) {
    if (*answered) return;
    *answered = true;
    rt::Dynamic value;
    if (reply.ok) {
      const rt::String cookie = CloudSaves::sessionCookie(reply.setCookie);
      if (!cookie.isNull()) CloudSaves::cookies = cookie;
      if (reply.body.view() == "0") trace("Request failed: '" + shown.std() + "'");
      value = rt::Dynamic(reply.body);
    } else {
      trace("Unable to send request '" + shown.std() + "': " + reply.error.std());
    }
    if (complete) complete->call(rt::Args(&value, 1));
  };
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
  request.data = bytes ? rt::String() : data;
  request.bytes = bytes;
  request.async = async;
  request.timeout = timeout > 0 ? timeout : (async ? TIMEOUT : 0);
  request.maxReply = maxReply;
  transmit(std::move(request), onComplete);
}

// ---- the queue ----

rt::Ref<CloudSaves> CloudSaves::get() {
  if (!instance) instance = rt::make<CloudSaves>();
  return instance;
}

rt::String CloudSaves::queuedUrl(int32_t index) const {
  if (index < 0 || index >= queueLength()) return rt::String();
  return queue[static_cast<size_t>(index)].url;
}

void CloudSaves::enqueue(const rt::String& url, const rt::Ref<rt::Function>& onComplete, const rt::String& data,
                         const rt::Ref<rt::io::Bytes>& bytes) {
  // The head that is being sent keeps the data it went out with; only the
  // requests still waiting take newer data.
  for (size_t i = sending ? 1 : 0; i < queue.size(); ++i) {
    if (queue[i].url == url) {
      queue[i].data = data;
      queue[i].bytes = bytes;
      return;
    }
  }
  queue.push_back(_CloudSaves::Request{url, data, bytes, onComplete, 0});
}

void CloudSaves::processQueue() {
  if (queue.size() == 1 && !sending) handleNext();
}

void CloudSaves::handleNext() {
  if (!isLoggedIn()) {
    queue.clear();
    sending = false;
    return;
  }
  if (queue.empty()) return;
  const _CloudSaves::Request& r = queue.front();
  if (isPlayedDownload(r.url)) {
    _handleNext(rt::String());
    return;
  }
  trace(r.url.std());
  const rt::Dynamic name = username->get();
  if (name.isNull()) return;
  sending = true;
  const uint64_t serial = ++sent;
  queue.front().serial = serial;
  rt::WeakRef<CloudSaves> self(rt::Ref<CloudSaves>(this));
  auto reply = handler([self, serial](const rt::String& text) {
    if (auto s = self.lock()) s->replyTo(serial, text);
  });
  const rt::String full(baseAddress().std() + r.url.std() + credentials().std());
  sendBody(full, reply, r.data, r.bytes, true, CloudRequest::TRANSFER_REPLY);
}

void CloudSaves::replyTo(uint64_t serial, const rt::String& reply) {
  if (!sending || queue.empty() || queue.front().serial != serial) return;
  _handleNext(reply);
}

void CloudSaves::_handleNext(const rt::String& reply) {
  sending = false;
  if (queue.empty()) return;
  _CloudSaves::Request r = std::move(queue.front());
  queue.pop_front();
  if (r.onComplete) {
    rt::Dynamic value = isPlayedDownload(r.url) ? rt::Dynamic() : rt::Dynamic(reply);
    r.onComplete->call(rt::Args(&value, 1));
  }
  if (!queue.empty()) handleNext();
}

// ---- synchronisation ----

rt::String CloudSaves::timeKey(int32_t slot) {
  return rt::String(slot < 0 ? std::string("settings") : std::string(Main::SLOT_PREFIX) + std::to_string(slot));
}

double CloudSaves::changeTime(int32_t slot) {
  rt::Ref<rt::Anon> d = storeData();
  if (!d) return -1;
  const rt::Dynamic v = d->get(rt::Atom(timeKey(slot)));
  return v.isNull() || !(v.isInt() || v.isFloat()) ? -1 : v.toFloat();
}

void CloudSaves::stamp(const rt::String& key) {
  rt::Ref<rt::Anon> d = storeData();
  if (!d) return;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  d->set(rt::Atom(key), rt::Dynamic(std::floor(ms / 1000 + 0.5)));
  flushStore();
}

rt::String CloudSaves::serialisedSettings() {
  if (!AdvApp::settings) return rt::String();
  try {
    return rt::Serializer::serialize(rt::Dynamic(AdvApp::settings->data ? AdvApp::settings->data
                                                                       : rt::make<rt::Anon>()));
  } catch (...) {
    return rt::String();
  }
}

bool CloudSaves::settingsCheck() {
  if (!AdvApp::settings) return false;
  const rt::String text = serialisedSettings();
  if (text.isNull() || text == startSettings) return false;
  stamp(rt::String("settings"));
  startSettings = text;
  return true;
}

rt::String CloudSaves::localData(int32_t slot) {
  if (slot < 0) return AdvApp::settings ? serialisedSettings() : rt::String();
  return Main::exportSlot(timeKey(slot));
}

void CloudSaves::updateSlot(const rt::String& key, const rt::Ref<rt::io::Bytes>&) {
  ensure();
  const int32_t n = slotOfKey(key);
  if (n < 0) return;
  stamp(key);
  markDeleted(n, !AdvApp::saves || !AdvApp::saves->exists(key));
  sync->set(n, true);
  announceNeedsSync();
}

rt::String CloudSaves::deletedKey(int32_t slot) { return rt::String("deleted" + std::to_string(slot)); }

bool CloudSaves::isDeleted(int32_t slot) {
  rt::Ref<rt::Anon> d = storeData();
  return d && d->get(rt::Atom(deletedKey(slot))).toBool();
}

void CloudSaves::markDeleted(int32_t slot, bool deleted) {
  rt::Ref<rt::Anon> d = storeData();
  if (!d || slot < 0 || isDeleted(slot) == deleted) return;
  if (deleted) d->set(rt::Atom(deletedKey(slot)), rt::Dynamic(true));
  else d->remove(rt::Atom(deletedKey(slot)));
  flushStore();
}

bool CloudSaves::needsSync(const rt::String& key) {
  const int32_t n = slotOfKey(key);
  return n >= 0 && sync && sync->exists(n);
}

bool CloudSaves::hasUnsynced() { return isLoggedIn() && sync && sync->size() > 0; }

rt::String CloudSaves::localDigest(int32_t slot) {
  if (slot < 0) {
    const rt::String text = localData(slot);
    return text.isNull() ? text : rt::io::Md5::hex(text);
  }
  const rt::String key = timeKey(slot);
  if (!AdvApp::saves || !AdvApp::saves->exists(key)) return rt::String();
  rt::Ref<rt::io::Bytes> bytes = AdvApp::saves->get(key).as<rt::io::Bytes>();
  if (!bytes || bytes->length() == 0) return rt::String();
  thread_local std::string text;
  base64Into(*bytes, text);
  uint8_t d[16];
  rt::io::Md5::digest(reinterpret_cast<const uint8_t*>(text.data()), text.size(), d);
  return rt::String(hex(d));
}

int32_t CloudSaves::compare(int32_t slot, const rt::String& digest, double time, const rt::String& data) {
  return compareDigest(slot, digest, time, data.isNull() ? data : rt::io::Md5::hex(data));
}

int32_t CloudSaves::compareDigest(int32_t slot, const rt::String& digest, double time, const rt::String& local) {
  const double t = changeTime(slot);
  const rt::String& data = local;
  if (data.isNull()) {
    // The player deleted it here after the service's copy was made: the
    // deletion goes to the service instead of the copy coming back.
    return slot >= 0 && isDeleted(slot) && t >= 0 && time <= t ? 1 : -1;
  }
  if (local == digest) return 0;
  if (t < 0) return -1;
  return time > t ? -1 : 1;
}

void CloudSaves::doSync(const rt::String& list) {
  ensure();
  settingsCheck();
  for (int32_t i = 0; i < md5->length(); ++i) md5->set(i, rt::String());
  uint32_t listed = 0;
  const std::string_view text = list.isNull() ? std::string_view() : list.view();
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    std::string_view fields[3];
    size_t from = 0;
    int count = 0;
    for (; count < 3; ++count) {
      const size_t colon = line.find(':', from);
      if (colon == std::string_view::npos) {
        fields[count++] = line.substr(from);
        break;
      }
      fields[count] = line.substr(from, colon - from);
      from = colon + 1;
    }
    int64_t slot = 0, time = 0;
    if (count < 3 || !readInt(fields[2], time)) time = 0;
    // The service keeps the settings (-1) and the ten slots; a line naming
    // no slot, or any other number, is not a slot of this game (taken as
    // slot 0 it would overwrite that slot's digest).
    if (!readInt(fields[0], slot) || slot < -1 || slot >= Main::SLOT_COUNT) {
      trace("Cloud saves: skipped a list line for slot " + std::string(fields[0].substr(0, 20)));
      continue;
    }
    const int32_t n = static_cast<int32_t>(slot);
    listed |= 1u << (n + 1);
    const rt::String digest = count >= 2 ? rt::String(fields[1]) : rt::String();
    md5->set(n + 1, digest);
    const int32_t rc = compareDigest(n, digest, static_cast<double>(time), localDigest(n));
    if (rc == -1) {
      get()->enqueue(rt::String("download_save.php?slot=" + std::to_string(n)),
                     handler([n, digest](const rt::String& reply) { getSave(n, digest, reply); }));
      if (n >= 0) dispatchSlot(n, rt::make<rt::Event>(rt::Atom("start_sync")));
      get()->processQueue();
    } else if (rc == 1) {
      sync->set(n, true);
      announceNeedsSync();
    }
  }
  for (int32_t n = -1; n < Main::SLOT_COUNT; ++n) {
    if (listed & (1u << (n + 1))) continue;
    if (!localDigest(n).isNull()) {
      sync->set(n, true);
      announceNeedsSync();
    }
  }
}

void CloudSaves::getSave(int32_t slot, const rt::String& digest, const rt::String& reply) {
  rt::String got = reply;
  if (got.isNull() || rt::io::Md5::hex(got) != digest) got = rt::String();
  if (!got.isNull() && got.view() != "0") setSlot(slot, got);
  dispatchSlot(slot, rt::make<orvexfl::events::ObjectEvent>(rt::Atom("end_sync"), rt::Dynamic(got)));
}

void CloudSaves::setSlot(int32_t slot, const rt::String& data) {
  if (slot < 0) {
    rt::Dynamic value;
    try {
      value = rt::Serializer::unserialize(data.view(), true);
    } catch (...) {
      trace("Cloud saves: the downloaded settings do not read: " + rt::currentExceptionValue().toString().std());
      return;
    }
    rt::Ref<rt::Anon> record = value.as<rt::Anon>();
    if (!record) {
      trace("Cloud saves: the downloaded settings are not a record");
      return;
    }
    try {
      Main::updateSettings(record);
    } catch (...) {
      trace("Cloud saves: the downloaded settings were not applied: " + rt::currentExceptionValue().toString().std());
      return;
    }
    startSettings = data;
    return;
  }
  rt::Ref<rt::Anon> imported = Main::importSlot(data);
  if (!imported) return;
  const rt::String key = timeKey(slot);
  const rt::Dynamic local = Main::getSlotHeader(key);
  rt::Ref<rt::Anon> localHeader = local.as<rt::Anon>();
  const rt::Dynamic remote = imported->get(rt::Atom("header"));
  rt::Ref<rt::Anon> remoteHeader = remote.as<rt::Anon>();
  rt::Ref<rt::io::Bytes> bytes = imported->get(rt::Atom("data")).as<rt::io::Bytes>();
  if (!bytes) bytes = rt::io::Base64::decode(data);
  if (localHeader && remoteHeader &&
      localHeader->get(rt::Atom("time")).toFloat() > remoteHeader->get(rt::Atom("time")).toFloat()) {
    if (showOverwrite) {
      rt::Ref<orvexfl::ContainerSprite> c = Main::getContainer();
      rt::Dynamic args[] = {rt::Dynamic(c), rt::Dynamic(key), rt::Dynamic(localHeader), rt::Dynamic(remoteHeader),
                            rt::Dynamic(bytes)};
      showOverwrite->call(rt::Args(args, 5));
    } else {
      trace("Cloud saves: the service's copy of " + key.std() + " is older than this one; this one is kept");
    }
    return;
  }
  if (Main::setSlot(key, bytes, false)) markDeleted(slot, false);
}

void CloudSaves::uploadSave(int32_t slot, const rt::String& data, const rt::Ref<rt::io::Bytes>& bytes,
                            const rt::String& digest, const rt::String& compress) {
  if (data.isNull() && !bytes) return;
  get()->enqueue(rt::String("upload_save.php?slot=" + std::to_string(slot) + "&md5=" + digest.std() + compress.std()),
                 handler([slot](const rt::String& reply) { uploadComplete(slot, reply); }), data, bytes);
  if (slot >= 0) dispatchSlot(slot, rt::make<rt::Event>(rt::Atom("start_sync")));
  get()->processQueue();
}

void CloudSaves::deleteSave(int32_t slot) {
  get()->enqueue(rt::String("delete_save.php?slot=" + std::to_string(slot)),
                 handler([slot](const rt::String& reply) { uploadComplete(slot, reply); }));
  if (slot >= 0) dispatchSlot(slot, rt::make<rt::Event>(rt::Atom("start_sync")));
  get()->processQueue();
}

void CloudSaves::uploadComplete(int32_t slot, const rt::String& reply) {
  // A deletion the service has done is not sent again.
  if (!reply.isNull() && reply.view() != "0" && localData(slot).isNull()) markDeleted(slot, false);
  dispatchSlot(slot, rt::make<orvexfl::events::ObjectEvent>(rt::Atom("end_sync"), rt::Dynamic(reply)));
}

void CloudSaves::syncAll(bool queued) {
  ensure();
  if (!isLoggedIn()) return;
  if (settingsCheck()) sync->set(-1, true);
  // The exit's transfers share one deadline, so a slow or silent service
  // cannot hold the program's end for a time-out per slot.
  const double deadline = now() + EXIT_DEADLINE;
  std::vector<int32_t> flagged = sync->keys();
  std::sort(flagged.begin(), flagged.end());
  for (int32_t slot : flagged) {
    const rt::String data = localData(slot);
    double left = deadline - now();
    if (!queued && left <= 0) {
      trace("Cloud saves: no time left to send slot " + std::to_string(slot) + " as the program ends");
      continue;
    }
    if (data.isNull() && !isDeleted(slot)) {
      // Empty here without the player having deleted it (the data were
      // reset, or the slot never held a save): nothing to delete there.
      continue;
    }
    if (data.isNull()) {
      const std::string path = "delete_save.php?slot=" + std::to_string(slot);
      if (queued) {
        deleteSave(slot);
      } else {
        trace(path);
        sendBody(rt::String(baseAddress().std() + path + credentials().std()), nullptr, rt::String(), nullptr,
                 false, CloudRequest::SMALL_REPLY, left);
      }
      continue;
    }
    const rt::String digest = rt::io::Md5::hex(data);
    if (slot + 1 < md5->length() && digest == md5->get(slot + 1)) continue;
    rt::Ref<rt::io::Bytes> body;
    std::string compress;
    if (slot >= 0) {
      try {
        rt::Ref<rt::io::Bytes> raw = rt::io::Base64::decode(data);
        if (raw) {
          body = rt::io::Zlib::compress(raw, 8);
          compress = "&compress=1";
        }
      } catch (...) {
        body = nullptr;
      }
    }
    if (queued) {
      uploadSave(slot, body ? rt::String() : data, body, digest, rt::String(compress));
    } else {
      const std::string path = "upload_save.php?slot=" + std::to_string(slot);
      trace(path);
      const rt::String full(baseAddress().std() + path + "&md5=" + digest.std() + compress + credentials().std());
      left = deadline - now();
      sendBody(full, nullptr, data, body, false, CloudRequest::SMALL_REPLY, left);
    }
  }
  sync = rt::make<rt::IntMap<bool>>();
  announceNeedsSync();
}

void CloudSaves::_syncAll(int32_t) { syncAll(false); }

bool CloudSaves::isSlotSyncing(int32_t slot) {
  if (!instance) return false;
  const std::string needle = "slot=" + std::to_string(slot);
  for (const _CloudSaves::Request& r : instance->queue) {
    const std::string_view u = r.url.view();
    for (size_t at = u.find(needle); at != std::string_view::npos; at = u.find(needle, at + 1)) {
      // "slot=1" is not found in "slot=10" nor in "slot=-1".
      const size_t after = at + needle.size();
      if (after < u.size() && u[after] >= '0' && u[after] <= '9') continue;
      return true;
    }
  }
  return false;
}

}  // namespace mining::network

RT_REGISTER(mining::network::CloudSaves, "com.tamsinvoll.mining.network.CloudSaves", rt::Object)
void mining::network::CloudSaves::__reflect(rt::ClassBuilder<mining::network::CloudSaves>& b) {
  using C = mining::network::CloudSaves;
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
