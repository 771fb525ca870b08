/*
 * Gives each default-built holder an empty rectangle of its own, so `bounds` is not null before
 * the first search.
 */
#include "mining/world/Blocker.hpp"

namespace mining::world {

Blocker::Blocker() : bounds(rt::make<platform::geom::Rectangle>()) {}

RT_REGISTER(Blocker, "com.tamsinvoll.mining.world.Blocker", rt::Object)
void Blocker::__reflect(rt::ClassBuilder<Blocker>& b) {
  b.ctor<>().field("object", &Blocker::object).field("bounds", &Blocker::bounds);
}

}  // namespace mining::world
