/*
 * Maps an area onto a radar that covers its planet's whole orbit. The base radar's canShow, scales
 * and collect are overridden here, and each asks orbit() afresh, so a change of area or planet
 * takes effect at the next call. collect first sets the tile view to the full orbit, then sends
 * structures and objects through one wrapping step into the sink, in world pixels.
 */
#include "mining/ui/OrbitRadar.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/ui/RadarFloorRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

OrbitRadar::OrbitRadar(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& variables, const rt::String& id,
                       const rt::Ref<orvexfl::ContainerSprite>& container, const rt::String& tileName,
                       const rt::String& animation, int32_t padding)
    : Radar(xml, variables, id, container, tileName, animation, padding) {}

// Walks area, planet, orbit and gives null at the first gap. The pointer is borrowed from the
// planet, so callers use it at once and don't store it.
world::Orbit* OrbitRadar::orbit() const {
  if (!area || !area->planet) return nullptr;
  return area->planet->orbit.get();
}

// Radar pixels per world pixel; the orbit's width is in tiles, hence the factor SIZE. No orbit
// gives 0, while an orbit of zero width is turned away by canShow, not here.
double OrbitRadar::getScaleX() {
  world::Orbit* o = orbit();
  return o ? static_cast<double>(_width) / (o->width * tiles::Tile::SIZE) : 0;
}

double OrbitRadar::getScaleY() {
  world::Orbit* o = orbit();
  return o ? static_cast<double>(_height) / (o->height * tiles::Tile::SIZE) : 0;
}

bool OrbitRadar::canShow() {
  world::Orbit* o = orbit();
  return o && o->width > 0 && o->height > 0 && Radar::canShow();
}

void OrbitRadar::collect(Sink& sink) {
  world::Orbit* o = orbit();
  if (!o) return;
  const double W = static_cast<double>(o->width) * tiles::Tile::SIZE;
  const double H = static_cast<double>(o->height) * tiles::Tile::SIZE;
  platform::geom::Rectangle& copy = *bounds;
  auto wrap = [&](platform::geom::Rectangle& r, int32_t c) {
    // A colour index outside 0 to 7 means the rectangle is not drawn.
    if (c < 0 || c > 7) return;
    if (r.y < 0) {
      // With y -20, a height of 15 ends at -5 and is dropped; a height of 30 is cut to y 0, height
      // 10.
      if (r.y + r.height < 0) return;
      r.set_top(0);
    }
    // With W 800, x -10 and width 30, the copy becomes x 790, width 10, and the original x 0,
    // width 20.
    if (r.x < 0) {
      copy.copyFrom(r);
      copy.set_right(0);
      copy.x += W;
      sink.add(copy, c);
      r.set_left(0);
    } else if (r.x + r.width > W) {
      copy.copyFrom(r);
      copy.set_left(W);
      copy.x -= W;
      sink.add(copy, c);
      r.set_right(W);
    }
    sink.add(r, c);
  };
  if (tiles) {
    tiles->set_x(padding);
    tiles->set_y(padding);
    tiles->setView(0, 0, W, H);
  }
  // By index, re-reading the list: a colour script may change the area.
  if (includesStructures() && area->structures) {
    const std::vector<rt::Ref<orvex::pack::Boundable>>& list = area->structures->objectList->items();
    for (size_t i = 0; i < list.size(); ++i)
      if (auto* s = dynamic_cast<structure::Structure*>(list[i].get())) {
        // Held only while a script may run: the list's count keeps it otherwise.
        rt::Ref<structure::Structure> hold = structure ? rt::Ref<structure::Structure>(s) : nullptr;
        // The colour is fetched before the bounds, so the bounds are those left after a script has
        // run.
        const int32_t c = structureColour(s);
        wrap(*s->getInnerBounds(true), c);
      }
  }
  if (includesObjects() && area->objects) {
    const std::vector<rt::Ref<orvex::pack::Boundable>>& list = area->objects->objectList->items();
    for (size_t i = 0; i < list.size(); ++i) {
      auto* obj = dynamic_cast<world::BaseObject*>(list[i].get());
      if (!obj || skipped(obj)) continue;
      rt::Ref<world::BaseObject> hold = object ? rt::Ref<world::BaseObject>(obj) : nullptr;
      const int32_t c = objectColour(obj);
      wrap(*obj->getBounds(), c);
    }
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::OrbitRadar, "com.tamsinvoll.mining.ui.OrbitRadar", mining::ui::Radar)
void mining::ui::OrbitRadar::__reflect(rt::ClassBuilder<OrbitRadar>& b) {
  b.ctor<rt::Ref<rt::Xml>, rt::Ref<rt::DynStringMap>, rt::String, rt::Ref<orvexfl::ContainerSprite>, rt::String,
         rt::String, int32_t>();
}
