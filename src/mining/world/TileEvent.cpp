/*
 * Builds the cell-change event and registers it for access by name; the constructors sit here
 * because the header only declares Area, while this file includes its definition.
 */
#include "mining/world/TileEvent.hpp"

#include "mining/world/Area.hpp"

namespace mining::world {

// Leaves the fields at their header defaults: a null area and zeros.
TileEvent::TileEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

TileEvent::TileEvent(rt::Atom type, const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer, int32_t tile)
    : rt::Event(type, false, false), area(area), x(x), y(y), layer(layer), tile(tile) {}

}  // namespace mining::world

RT_REGISTER(mining::world::TileEvent, "com.tamsinvoll.mining.world.TileEvent", rt::Event)
void mining::world::TileEvent::__reflect(rt::ClassBuilder<TileEvent>& b) {
  using E = TileEvent;
  b.ctor<rt::Atom, rt::Ref<Area>, int32_t, int32_t, int32_t, int32_t>()
      .field("area", &E::area)
      .field("x", &E::x)
      .field("y", &E::y)
      .field("layer", &E::layer)
      .field("tile", &E::tile);
}
