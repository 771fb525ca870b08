#include "mining/world/Shape.hpp"

RT_REGISTER(mining::world::Shape, "com.tamsinvoll.mining.world.Shape", rt::Object)
void mining::world::Shape::__reflect(rt::ClassBuilder<Shape>&) {}
