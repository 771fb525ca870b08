#include "mining/world/Movement.hpp"

#include "runtime/ClassBuilder.hpp"

namespace mining::world {

RT_REGISTER(Movement, "com.tamsinvoll.mining.world.Movement", rt::Object)
void Movement::__reflect(rt::ClassBuilder<Movement>& b) { b.ctor<>(); }

}  // namespace mining::world
