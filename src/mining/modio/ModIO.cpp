/*
 * Holds the counters and references of a mod service session and publishes them to reflection by
 * name. Nothing here assigns the instance, and the sign-in query answers false without looking at
 * any state.
 */
#include "mining/modio/ModIO.hpp"

#include "runtime/Throw.hpp"

namespace mining::modio {

bool ModIO::bridgeAvailable = false;
rt::Ref<ModIO> ModIO::instance;
rt::Ref<orvex::common::mutables::Mutable> ModIO::username = rt::make<orvex::common::mutables::Mutable>();
int32_t ModIO::created = 0;

ModIO::ModIO() {
  // Checked before the count, so a refused construction leaves created unchanged.
  if (instance) rt::throwString(ONE_INSTANCE);
  ++created;
  // No bridge library: the session has no instance.
  if (!bridgeAvailable) return;
}

bool ModIO::isLoggedIn() { return false; }

}  // namespace mining::modio

RT_REGISTER(mining::modio::ModIO, "com.tamsinvoll.mining.modio.ModIO", rt::Object)
void mining::modio::ModIO::__reflect(rt::ClassBuilder<mining::modio::ModIO>& b) {
  using M = mining::modio::ModIO;
  b.ctor<>()
      .staticField("instance", &M::instance)
      .staticField("username", &M::username)
      .staticField("created", &M::created)
      .staticMethod("isLoggedIn", &M::isLoggedIn);
}
