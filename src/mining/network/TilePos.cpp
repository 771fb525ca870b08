/*
 * Registers the cell record for use by name; its reflected constructor takes x, y and layer, so
 * `tile` starts at -1.
 */
#include "mining/network/TilePos.hpp"

RT_REGISTER(mining::network::TilePos, "com.tamsinvoll.mining.network.TilePos", rt::Object)
void mining::network::TilePos::__reflect(rt::ClassBuilder<TilePos>& b) {
  using T = TilePos;
  b.ctor<int32_t, int32_t, int32_t>()
      .field("x", &T::x)
      .field("y", &T::y)
      .field("layer", &T::layer)
      .field("tile", &T::tile)
      .method("equals", &T::equals)
      .method("hashCode", &T::hashCode);
}
