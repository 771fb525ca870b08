/*
 * Gives both codec operations bodies that only raise the abstract-method error, so a usable codec
 * has to override them, and registers the two under their names so that they can be reached
 * through reflection.
 */
#include "mining/world/AreaCodec.hpp"

#include "mining/world/Area.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

void AreaCodec::write(const rt::Ref<Area>&, const rt::Ref<rt::io::Output>&) { RT_ABSTRACT(); }

rt::Ref<Area> AreaCodec::readArea(const rt::String&, const rt::Ref<rt::io::Input>&, const rt::Ref<rt::Object>&,
                                  int32_t) {
  RT_ABSTRACT();
}

}  // namespace mining::world

RT_REGISTER(mining::world::AreaCodec, "com.tamsinvoll.mining.world.AreaCodec", rt::Object)
void mining::world::AreaCodec::__reflect(rt::ClassBuilder<mining::world::AreaCodec>& b) {
  using C = mining::world::AreaCodec;
  b.method("write", &C::write).method("readArea", &C::readArea);
}
