#include "mining/world/ToNav.hpp"

namespace mining::world {

rt::Ref<ToNav> ToNav::instance;

rt::Ref<ToNav> ToNav::get() {
  if (!instance) instance = rt::make<ToNav>();
  return instance;
}

}  // namespace mining::world

RT_REGISTER(mining::world::ToNav, "com.tamsinvoll.mining.world.ToNav", mining::world::Connection)
void mining::world::ToNav::__reflect(rt::ClassBuilder<ToNav>& b) {
  b.staticField("instance", &ToNav::instance).staticMethod("get", &ToNav::get);
}
