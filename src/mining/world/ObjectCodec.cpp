/*
 * Makes the abstract codec's `save` and `load` callable by name; both bindings still dispatch
 * virtually to the subclass in use.
 */
#include "mining/world/ObjectCodec.hpp"

#include "mining/world/Object.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

RT_REGISTER(ObjectCodec, "com.tamsinvoll.mining.world.ObjectCodec", rt::Object)
void ObjectCodec::__reflect(rt::ClassBuilder<ObjectCodec>& b) {
  b.method("save", &ObjectCodec::save).method("load", &ObjectCodec::load);
}

}  // namespace mining::world
