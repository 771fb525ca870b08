#include "mining/world/Connection.hpp"

RT_REGISTER(mining::world::Connection, "com.tamsinvoll.mining.world.Connection", rt::Object)
void mining::world::Connection::__reflect(rt::ClassBuilder<mining::world::Connection>& b) {
  using C = mining::world::Connection;
  b.ctor<int32_t, int32_t, rt::String, bool>()
      .field("fromX", &C::fromX)
      .field("toX", &C::toX)
      .field("area", &C::area)
      .field("horiz", &C::horiz)
      .field("forceX", &C::forceX)
      .field("forceY", &C::forceY);
}
