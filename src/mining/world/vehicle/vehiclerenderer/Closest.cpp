// The contact searches: the swept box of a driven step, and the stretched
// box that the enemy walkers search with.

#include <cmath>
#include <limits>

#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"

namespace mining::world::vehicle {

// The result is the shared world::Object::blocker_obj, which getClosest below also fills, so a
// caller must read it before another search runs. A null object in it means that a tile was
// closest.
rt::Ref<world::Blocker> VehicleRenderer::_getClosest(const rt::Ref<world::Object>& obj, const rt::Dynamic& checkTile,
                                                     int32_t dx, int32_t dy, const rt::Dynamic& checkObject) {
  if (!obj) return nullptr;
  rt::Ref<world::Area> area = obj->getArea();
  if (!area) return nullptr;
  rt::Ref<platform::geom::Rectangle> ownRef = rt::make<platform::geom::Rectangle>();
  ownRef->copyFrom(*obj->getBounds());
  const platform::geom::Rectangle& own = *ownRef;
  rt::Ref<platform::geom::Rectangle> boxRef = rt::make<platform::geom::Rectangle>();
  boxRef->copyFrom(own);
  platform::geom::Rectangle& box = *boxRef;
  // Stretching towards negative x moves the left edge and widens by the same amount, so the right
  // edge stays put: x 100, width 32 and dx -8 give x 92 and width 40. The vertical stretch works
  // the same way.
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
  // When both dx and dy are nonzero, only the vertical gap ranks the candidates.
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
    // The strict comparison keeps the first of equal candidates. Tiles are offered before objects,
    // so a tile wins a tie.
    if (!(g < best)) return;
    best = g;
    found = true;
    result->object = thing;
    result->bounds->copyFrom(r);
  };
  if (!checkTile.isNull()) {
    // The function captures this call's locals by reference, so checkTile may use it only during
    // the call and must not store it.
    rt::Ref<rt::Function> report = rt::nativeFunction(
        [&](rt::Args a) -> rt::Dynamic {
          auto r = a.size() > 1 ? a[1].as<platform::geom::Rectangle>() : nullptr;
          if (r) offer(rt::Dynamic(), *r);
          return rt::Dynamic();
        },
        2);
    // The end cells are exclusive: a box from x 92 to 132 covers columns 5 to 8. A true answer
    // from checkTile leaves both loops, but the objects are still searched.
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
      // checkObject receives a copy of the bounds, and that copy, as the call leaves it, is what
      // gets measured.
      rt::Ref<platform::geom::Rectangle> ob = rt::make<platform::geom::Rectangle>();
      ob->copyFrom(*o->getBounds());
      if (rt::callFunction(checkObject, {rt::Dynamic(dx), rt::Dynamic(dy), rt::Dynamic(o), rt::Dynamic(ob)}).toBool())
        offer(rt::Dynamic(o), *ob);
      return false;
    });
  }
  return found ? result : nullptr;
}



// ---- the contact search of a driven step ----

void VehicleRenderer::visitBox(const rt::Dynamic&, const rt::Ref<platform::geom::Rectangle>& box) {
  if (!box || !vehicle) return;
  const double right = box->x + box->width, bottom = box->y + box->height;
  // These values rank boxes within one sweep and are not always the gap. With own bounds from 100
  // to 132, moving left, a box from 80 to 96 gives d1 -52 and d2 4, so k is 4. Moving right, a box
  // from 136 to 152 gives -4 and 52, so k is 52.
  const double d1 = (sweep_.R0 - box->x) * sweep_.sx, d2 = (right - sweep_.L0) * sweep_.sx;
  const double d3 = (sweep_.B0 - box->y) * sweep_.sy, d4 = (bottom - sweep_.T0) * sweep_.sy;
  if (d1 < 0 && d2 < 0 && d3 < 0 && d4 < 0) return;
  double k = std::numeric_limits<double>::infinity();
  // An axis without movement yields products of 0, which would win as nearest, so it takes part
  // only when its sign is nonzero.
  if (sweep_.sx != 0) {
    if (d1 >= 0 && d1 < k) k = d1;
    if (d2 >= 0 && d2 < k) k = d2;
  }
  if (sweep_.sy != 0) {
    if (sweep_.sy > 0) {
      // Going down, only cells with something in them (or water) count.
      rt::Ref<world::Area> area = vehicle->getArea();
      if (!area) return;
      const int32_t col = rt::floatToInt(std::floor(box->x / 16 + 0.5));
      const int32_t row = rt::floatToInt(std::floor(box->y / 16 + 0.5));
      const bool front = area->getTileId(col, row, 0) != -1, back = area->getTileId(col, row, 3) != -1;
      if (!front && !back && row < area->waterLevel && (area->getFlags(col, row) & 4) == 0) return;
    }
    if (d3 >= 0 && d3 < k) k = d3;
    // The lower limit lets d4 be negative for vehicles taller than 16. At height 24 the limit is
    // -8, so when moving up, a box reaching 8 below the old top still counts, and it beats those
    // with k of 0 or more.
    if (d4 >= 16 - vehicle->_height && d4 < k) k = d4;
  }
  if (k < sweep_.best) {
    sweep_.best = k;
    world::Object::blocker_obj->object = rt::Dynamic();
    world::Object::blocker_obj->bounds->copyFrom(*box);
  }
}

rt::Ref<world::Blocker> VehicleRenderer::getClosest(int32_t dx, int32_t dy, double delta) {
  rt::Ref<Vehicle> v = vehicle;
  rt::Ref<world::Area> area = v ? v->getArea() : nullptr;
  if (!area) return nullptr;
  if (!world::Object::blocker_obj) world::Object::blocker_obj = rt::make<world::Blocker>();
  // The bound function is made once and reused for later searches.
  if (!visitFn_) visitFn_ = rt::self(this, &VehicleRenderer::visitBox);
  const platform::geom::Rectangle& b = *v->getBounds();
  double left = b.x, top = b.y, right = b.x + b.width, bottom = b.y + b.height;
  // The unstretched edges are stored before the box grows, because visitBox measures from where
  // the step began.
  sweep_.L0 = left;
  sweep_.R0 = right;
  sweep_.T0 = top;
  sweep_.B0 = bottom;
  if (dx < 1) left += dx; else right += dx;
  if (dy < 1) top += dy; else bottom += dy;
  // The target row is rounded in the direction of travel: yTile 40 with dy 6 gives 2.875 and row
  // 3, while dy -6 gives 2.125 and row 2.
  const double moved = (v->yTile + dy) / 16.0;
  const int32_t ty = rt::floatToInt(dy > 0 ? std::ceil(moved) : std::floor(moved));
  sweep_.sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
  sweep_.sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  sweep_.best = std::numeric_limits<double>::infinity();
  // Every cell the swept box covers, row by row from the top; a true answer
  // ends the scan.
  const int32_t x0 = rt::floatToInt(std::floor(left / 16)), x1 = rt::floatToInt(std::ceil(right / 16));
  const int32_t y0 = rt::floatToInt(std::floor(top / 16)), y1 = rt::floatToInt(std::ceil(bottom / 16));
  // The tile callbacks may release this renderer or clear its vehicle. The extra reference keeps
  // it alive until the return, and the loop stops once vehicle is gone.
  rt::Ref<VehicleRenderer> hold(this);
  const bool down = dy > 0;
  for (int32_t row = y0; row < y1; ++row)
    for (int32_t col = x0; col < x1; ++col) {
      const bool stop = down ? v->hitTileFall(delta, visitFn_, ty, col, row) : v->hitTile(delta, visitFn_, ty, col, row);
      if (stop || !vehicle) goto done;
    }
done:
  // An infinite best means that no box was accepted; the shared blocker may then still hold an
  // earlier search's result, so null is returned.
  return sweep_.best < std::numeric_limits<double>::infinity() ? world::Object::blocker_obj : nullptr;
}

}  // namespace mining::world::vehicle
