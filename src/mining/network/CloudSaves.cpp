#include "mining/network/CloudSaves.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "mining/network/HttpCloudTransport.hpp"
#include "runtime/Event.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::network {

rt::Ref<rt::StringMap<rt::Ref<rt::Anon>>> CloudSaves::pending;
rt::Ref<rt::EventDispatcher> CloudSaves::dispatcher;
rt::Ref<rt::IntMap<bool>> CloudSaves::sync;
rt::Ref<orvex::common::mutables::Mutable> CloudSaves::username;
rt::String CloudSaves::cookies;
rt::Ref<CloudTransport> CloudSaves::transport;

namespace {

// The slot number of "slot<n>", or -2 for any other name.
int32_t slotNumber(const rt::String& slot) {
  if (slot.isNull()) return -2;
  const std::string_view s = slot.view();
  if (s.size() < 5 || s.size() > 7 || s.substr(0, 4) != "slot") return -2;
  int32_t n = 0;
  for (char c : s.substr(4)) {
    if (c < '0' || c > '9') return -2;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

void CloudSaves::init() {
  if (!pending) pending = rt::make<rt::StringMap<rt::Ref<rt::Anon>>>();
  if (!dispatcher) dispatcher = rt::make<rt::EventDispatcher>();
  if (!sync) sync = rt::make<rt::IntMap<bool>>();
  if (!username) username = rt::make<orvex::common::mutables::Mutable>();
}

void CloudSaves::updateSlot(const rt::String& slot, const rt::Ref<rt::io::Bytes>& bytes) {
  init();
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  rt::Ref<rt::Anon> entry = rt::make<rt::Anon>();
  entry->set(rt::Atom("time"), rt::Dynamic(now));
  entry->set(rt::Atom("bytes"), rt::Dynamic(bytes));
  pending->set(slot, entry);
  const int32_t n = slotNumber(slot);
  if (n >= 0) sync->set(n, true);
  dispatcher->dispatchEvent(rt::make<rt::Event>(rt::Atom("needs_sync")));
}

bool CloudSaves::needsSync(const rt::String& slot) { return pending && pending->exists(slot); }

void CloudSaves::logout() {
  init();
  if (isLoggedIn()) {
    username->set(rt::Dynamic());
    dispatcher->dispatchEvent(rt::make<rt::Event>(rt::Atom("end_sync")));
  }
  pending = nullptr;
}

bool CloudSaves::isLoggedIn() {
  if (!username) return false;
  const rt::Dynamic name = username->get();
  return !name.isNull() && !name.toString().view().empty();
}

bool CloudSaves::hasUnsynced() { return isLoggedIn() && sync && sync->size() > 0; }

rt::Ref<rt::Array<int32_t>> CloudSaves::syncing;

bool CloudSaves::isSlotSyncing(int32_t slot) {
  if (!syncing) return false;
  for (int32_t s : syncing->items())
    if (s == slot) return true;
  return false;
}

void CloudSaves::syncAll(bool) {
  init();
  if (!isLoggedIn()) return;
  sync = rt::make<rt::IntMap<bool>>();
  dispatcher->dispatchEvent(rt::make<rt::Event>(rt::Atom("needs_sync")));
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

void CloudSaves::send(const rt::String& url, const rt::Ref<rt::Function>& onComplete, const rt::String& data,
                      bool async, int32_t maxReply) {
  if (!transport) transport = rt::make<HttpCloudTransport>();
  CloudRequest request;
  request.url = url;
  request.data = data;
  request.cookie = cookies;
  request.async = async;
  request.timeout = TIMEOUT;
  request.maxReply = maxReply;
  const rt::String shown = loggable(url);
  auto answered = std::make_shared<bool>(false);
  rt::Ref<rt::Function> complete = onComplete;
  auto done = [answered, complete, shown](const CloudReply& reply) {
    if (*answered) return;
    *answered = true;
    rt::Dynamic value;
    if (reply.ok) {
      const rt::String cookie = sessionCookie(reply.setCookie);
      if (!cookie.isNull()) cookies = cookie;
      if (reply.body.view() == "0") RT_TRACE(rt::Dynamic(rt::String("Request failed: '" + shown.std() + "'")));
      value = rt::Dynamic(reply.body);
    } else {
      RT_TRACE(rt::Dynamic(rt::String("Unable to send request '" + shown.std() + "': " + reply.error.std())));
    }
    if (complete) complete->call(rt::Args(&value, 1));
  };
  rt::Ref<CloudTransport> t = transport;
  t->send(request, std::move(done));
}

}  // namespace mining::network

RT_REGISTER(mining::network::CloudSaves, "com.tamsinvoll.mining.network.CloudSaves", rt::Object)
void mining::network::CloudSaves::__reflect(rt::ClassBuilder<mining::network::CloudSaves>& b) {
  using C = mining::network::CloudSaves;
  b.staticMethod("init", &C::init)
      .staticMethod("updateSlot", &C::updateSlot)
      .staticMethod("needsSync", &C::needsSync)
      .staticMethod("logout", &C::logout)
      .staticMethod("isLoggedIn", &C::isLoggedIn)
      .staticMethod("hasUnsynced", &C::hasUnsynced)
      .staticField("syncing", &C::syncing)
      .staticMethod("isSlotSyncing", &C::isSlotSyncing)
      .staticMethod("syncAll", &C::syncAll, rt::opt(false))
      .staticMethod("send", &C::send, rt::opt(rt::String()), rt::opt(true), rt::opt(CloudRequest::SMALL_REPLY))
      .staticMethod("useTransport", &C::useTransport)
      .staticMethod("loggable", &C::loggable)
      .staticMethod("sessionCookie", &C::sessionCookie)
      .staticField("pending", &C::pending)
      .staticField("dispatcher", &C::dispatcher)
      .staticField("sync", &C::sync)
      .staticField("username", &C::username)
      .staticField("cookies", &C::cookies)
      .staticField("transport", &C::transport);
}
