// The stretched-box blocker search shared by vehicles and vertical movers.

#include <cmath>
#include <limits>

#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"

namespace mining::world::vehicle {

// Tiles are offered before objects, and both compete for one best gap. A null callback skips its
// half of the search.
rt::Ref<world::Blocker> VehicleRenderer::_getClosest(const rt::Ref<world::Object>& obj, const rt::Dynamic& checkTile,
                                                     int32_t dx, int32_t dy, const rt::Dynamic& checkObject) {
  if (!obj) return nullptr;
  rt::Ref<world::Area> area = obj->getArea();
  if (!area) return nullptr;
  // A copy of the values, so a callback that changes obj's bounds during the search cannot shift
  // the edges that gaps are measured from.
  rt::Ref<platform::geom::Rectangle> ownRef = rt::make<platform::geom::Rectangle>();
  ownRef->copyFrom(*obj->getBounds());
  const platform::geom::Rectangle& own = *ownRef;
  rt::Ref<platform::geom::Rectangle> boxRef = rt::make<platform::geom::Rectangle>();
  boxRef->copyFrom(own);
  platform::geom::Rectangle& box = *boxRef;
  // The negative dx moves the left edge out and widens by the same amount, so the right edge stays
  // put: x 32, width 16 and dx -4 give x 28, width 20. Zero changes nothing.
  if (dx < 1) {
    box.x += dx;
    box.width -= dx;
  } else {
    box.width += dx;
  }
  if (dy < 1) {
    box.y += dy;
    box.height -= dy;
  } else {
    box.height += dy;
  }
  // With both dx and dy set the box grows both ways, but only the vertical gap ranks the
  // candidates.
  const bool vertical = dy != 0;
  // The gap from the unstretched bounds to r along the stretch; negative
  // values (r overlaps or lies behind) count as 0.
  auto gap = [&](const platform::geom::Rectangle& r) {
    double g;
    if (vertical)
      g = dy > 0 ? r.y - (own.y + own.height) : own.y - (r.y + r.height);
    else
      g = dx > 0 ? r.x - (own.x + own.width) : own.x - (r.x + r.width);
    return g < 0 ? 0.0 : g;
  };
  if (!world::Object::blocker_obj) world::Object::blocker_obj = rt::make<world::Blocker>();
  rt::Ref<world::Blocker> result = world::Object::blocker_obj;
  double best = std::numeric_limits<double>::infinity();
  bool found = false;
  auto offer = [&](const rt::Dynamic& thing, const platform::geom::Rectangle& r) {
    const double g = gap(r);
    // Strictly smaller wins, so on a tie the first offer stays, and a tile beats an object at the
    // same gap. Written negated, it also turns away a NaN gap.
    if (!(g < best)) return;
    best = g;
    found = true;
    // A null object marks a tile contact.
    result->object = thing;
    result->bounds->copyFrom(r);
  };
  if (!checkTile.isNull()) {
    // The function captures locals by reference, so checkTile must not keep it for use after this
    // search returns.
    rt::Ref<rt::Function> report = rt::nativeFunction(
        [&](rt::Args a) -> rt::Dynamic {
          auto r = a.size() > 1 ? a[1].as<platform::geom::Rectangle>() : nullptr;
          if (r) offer(rt::Dynamic(), *r);
          return rt::Dynamic();
        },
        2);
    // The end index is exclusive: a box from 28 to 48 covers columns 1 and 2, not 3.
    const int32_t x0 = static_cast<int32_t>(std::floor(box.x / 16)), x1 = static_cast<int32_t>(std::ceil((box.x + box.width) / 16));
    const int32_t y0 = static_cast<int32_t>(std::floor(box.y / 16)), y1 = static_cast<int32_t>(std::ceil((box.y + box.height) / 16));
    for (int32_t ty = y0; ty < y1; ++ty)
      for (int32_t tx = x0; tx < x1; ++tx)
        if (rt::callFunction(checkTile, {rt::Dynamic(report), rt::Dynamic(tx), rt::Dynamic(ty)}).toBool()) goto tilesDone;
  tilesDone:;
  }
  if (!checkObject.isNull() && area->objects) {
    area->objects->getObjects(box, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
      auto o = rt::as<world::Object>(b);
      if (!o || o.get() == obj.get()) return false;
      // checkObject gets its own copy and may adjust it; the adjusted box is what gets ranked and
      // stored.
      rt::Ref<platform::geom::Rectangle> ob = rt::make<platform::geom::Rectangle>();
      ob->copyFrom(*o->getBounds());
      if (rt::callFunction(checkObject, {rt::Dynamic(dx), rt::Dynamic(dy), rt::Dynamic(o), rt::Dynamic(ob)}).toBool())
        offer(rt::Dynamic(o), *ob);
      return false;
    });
  }
  return found ? result : nullptr;
}

}  // namespace mining::world::vehicle
