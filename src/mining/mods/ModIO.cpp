#include "mining/mods/ModIO.hpp"

#include "mining/mods/Veskar.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace mining::mods {

rt::Ref<ModIO> ModIO::instance;
rt::Ref<orvex::common::mutables::Mutable> ModIO::username = rt::make<orvex::common::mutables::Mutable>();
int32_t ModIO::created = 0;

ModIO::ModIO() {
  if (instance) rt::throwString(ONE_INSTANCE);
  ++created;
  // No bridge library is bound yet: the session has no instance.
}

bool ModIO::isLoggedIn() {
  return instance && !Veskar::isLoggedIn.isNull() && rt::callFunction(Veskar::isLoggedIn, {}).toBool();
}

void ModIO::login() {
  if (!instance) rt::throwString(NOT_INITIALIZED);
}

void ModIO::logout() { username->set(rt::Dynamic()); }

}  // namespace mining::mods

RT_REGISTER(mining::mods::ModIO, "com.tamsinvoll.mining.mods.ModIO", rt::Object)
void mining::mods::ModIO::__reflect(rt::ClassBuilder<mining::mods::ModIO>& b) {
  using M = mining::mods::ModIO;
  b.ctor<>()
      .staticField("instance", &M::instance)
      .staticField("username", &M::username)
      .staticField("created", &M::created)
      .staticMethod("isLoggedIn", &M::isLoggedIn)
      .staticMethod("login", &M::login)
      .staticMethod("logout", &M::logout);
}
