/*
 * Sends a player who crosses an exit to its target area, working out the arrival point and passing
 * it to the player's doTeleport by name.
 */
#include "mining/world/Connection.hpp"

#include "mining/world/Rider.hpp"

namespace mining::world {

void Connection::enter(const rt::Ref<rt::Object>& player, double x, double y) {
  if (area == rt::String("stop")) return;
  // Tiles to pixels: from 40 to 2 gives -608, so a crossing at x 640 arrives at 32.
  const double shift = static_cast<double>(toX - fromX) * 16;
  if (horiz)
    x += shift;
  else
    y += shift;
  // Applied after the shift, so a forced value replaces it, each axis on its own. The test is for
  // null, so a forced 0 counts.
  if (!forceX.isNull()) x = forceX.toFloat();
  if (!forceY.isNull()) y = forceY.toFloat();
  Rider::call(player, "doTeleport",
              {rt::Dynamic(area), rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(true)});
}

}  // namespace mining::world

RT_REGISTER(mining::world::Connection, "com.tamsinvoll.mining.world.Connection", rt::Object)
void mining::world::Connection::__reflect(rt::ClassBuilder<mining::world::Connection>& b) {
  using C = mining::world::Connection;
  b.ctor<int32_t, int32_t, rt::String, bool>()
      .field("fromX", &C::fromX)
      .field("toX", &C::toX)
      .field("area", &C::area)
      .field("horiz", &C::horiz)
      .field("forceX", &C::forceX)
      .field("forceY", &C::forceY)
      .method("enter", &C::enter);
}
