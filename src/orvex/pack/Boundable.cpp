/*
 * Tests an object's current bounds against a query rectangle: intersects fetches them through the
 * virtual getBounds on each call and leaves the arithmetic to the static overlaps.
 */
#include "orvex/pack/Boundable.hpp"

#include <algorithm>

#include "runtime/Throw.hpp"

namespace orvex::pack {

rt::Ref<platform::geom::Rectangle> Boundable::getBounds() { RT_ABSTRACT(); }

bool Boundable::intersects(const rt::Ref<platform::geom::Rectangle>& r, double minOverlap) {
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  return overlaps(*b, *r, minOverlap);
}

bool Boundable::overlaps(const platform::geom::Rectangle& b, const platform::geom::Rectangle& r, double minOverlap) {
  // Without this return the threshold below would be 0 or less, and rectangles that share nothing
  // (area 0) would pass.
  if (minOverlap <= 0) return r.intersects(b);
  // The shared area, 0 when the two do not intersect (the intersection is
  // then the empty rectangle).
  double area = 0;
  if (r.intersects(b)) {
    double w = std::min(r.x + r.width, b.x + b.width) - std::max(r.x, b.x);
    double h = std::min(r.y + r.height, b.y + b.height) - std::max(r.y, b.y);
    area = w * h;
  }
  // The smaller width and height may come from different rectangles: 10x10 and 20x4 sharing 5x4 at
  // 0.5 give 20 >= 10 * 0.5 * 4, a hit.
  return area >= std::min(b.width, r.width) * minOverlap * std::min(b.height, r.height);
}

}  // namespace orvex::pack

RT_REGISTER(orvex::pack::Boundable, "com.tamsinvoll.orvex.pack.Boundable", rt::EventDispatcher)
void orvex::pack::Boundable::__reflect(rt::ClassBuilder<Boundable>& b) {
  b.ctor<>()
      .field("aabb_id", &Boundable::aabb_id)
      .method("getBounds", &Boundable::getBounds)
      .method("intersects", &Boundable::intersects, rt::opt(0));
}
