#pragma once
// One light source of an area: a LightInfo shown at a pixel position. The
// area's light list (`Area.lights`) holds the lights that glow in it; the
// light renderer shows the sprite of each (getRenderer). A light is in at most
// one area's list, and `area` names that area exactly while it is there
// (aabb_id is its leaf id then).
//
// Bounds: the tile's size centred on (x, y) shifted by the definition's
// offsets, returned in the shared scratch rectangle `Object.rectangle` (valid
// until the next use of it; callers copy what they keep). A light without a
// tile is 1 x 1 pixel and shows an empty sprite.

#include <cstdint>

#include "mining/world/LightInfo.hpp"
#include "orvex/pack/Boundable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

class Area;

class Light : public orvex::pack::Boundable {
 public:
  RT_CLASS(Light)

  // A light in no area; resolves the definition's tile (once per definition,
  // again by every new light while it is missing) and the size.
  Light(const rt::Ref<LightInfo>& info, int32_t x, int32_t y);
  explicit Light(rt::EmptyTag) {}

  rt::Ref<LightInfo> info;
  // The area whose light list holds this light (held weakly: the list holds the light).
  rt::WeakRef<Area> area;
  rt::Ref<tiles::Tile> tile;
  rt::Ref<platform::display::DisplayObject> renderer;
  // Centre in pixels, before the definition's offsets.
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 1;
  int32_t height = 1;

  rt::Ref<Area> get_area() const;
  void set_area(const rt::Ref<Area>& a);

  // Puts the light into a's light list, leaving its previous area first;
  // nothing when a is its area already.
  void addToArea(const rt::Ref<Area>& a);
  // Takes the light out of a's light list; nothing for null or another area.
  void removeFromArea(const rt::Ref<Area>& a);
  // Moves the light, its leaf in the area's list and its sprite.
  void setPosition(int32_t x, int32_t y);

  rt::Ref<platform::geom::Rectangle> getBounds() override;
  bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double minOverlap) override;

  // The sprite, made on first use, placed at (x, y).
  rt::Ref<platform::display::DisplayObject> getRenderer();
  // A new sprite: empty without a tile, a flickering layer for a flickering
  // light, else the light icon tinted by `color`.
  rt::Ref<platform::display::DisplayObject> createRenderer();
  // Re-places the sprite across the seam of a looping area.
  void updateRendererLoop();
};

}  // namespace mining::world
