#include "mining/network/CloudSaves.hpp"

#include <chrono>

#include "runtime/Event.hpp"

namespace mining::network {

rt::Ref<rt::StringMap<rt::Ref<rt::Anon>>> CloudSaves::pending;
rt::Ref<rt::EventDispatcher> CloudSaves::dispatcher;

void CloudSaves::init() {
  if (!pending) pending = rt::make<rt::StringMap<rt::Ref<rt::Anon>>>();
  if (!dispatcher) dispatcher = rt::make<rt::EventDispatcher>();
}

void CloudSaves::updateSlot(const rt::String& slot, const rt::Ref<rt::io::Bytes>& bytes) {
  init();
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  rt::Ref<rt::Anon> entry = rt::make<rt::Anon>();
  entry->set(rt::Atom("time"), rt::Dynamic(now));
  entry->set(rt::Atom("bytes"), rt::Dynamic(bytes));
  pending->set(slot, entry);
  dispatcher->dispatchEvent(rt::make<rt::Event>(rt::Atom("needs_sync")));
}

bool CloudSaves::needsSync(const rt::String& slot) { return pending && pending->exists(slot); }

void CloudSaves::logout() { pending = nullptr; }

}  // namespace mining::network

RT_REGISTER(mining::network::CloudSaves, "com.tamsinvoll.mining.network.CloudSaves", rt::Object)
void mining::network::CloudSaves::__reflect(rt::ClassBuilder<mining::network::CloudSaves>& b) {
  using C = mining::network::CloudSaves;
  b.staticMethod("init", &C::init)
      .staticMethod("updateSlot", &C::updateSlot)
      .staticMethod("needsSync", &C::needsSync)
      .staticMethod("logout", &C::logout)
      .staticField("pending", &C::pending)
      .staticField("dispatcher", &C::dispatcher);
}
