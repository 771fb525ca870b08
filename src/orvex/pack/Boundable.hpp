#pragma once
// Base of everything a spatial index (AABBObjectList) holds: world objects,
// structures, lights. A subclass reports its bounds in pixels through
// getBounds and may refine the overlap test in intersects; the index always
// asks the object itself.

#include <cstdint>

#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Ref.hpp"

namespace orvex::pack {

class Boundable : public rt::EventDispatcher {
 public:
  RT_CLASS(Boundable)

  Boundable() : rt::EventDispatcher(nullptr) {}
  explicit Boundable(rt::EmptyTag) : Boundable() {}

  // The id of the object's leaf in the index that holds it; -1 until it is
  // first added, and left as it was when the object is removed.
  int32_t aabb_id = -1;

  // The bounds as they are now, in pixels of the area. Subclasses must
  // override it; this one throws "abstract method, must override".
  virtual rt::Ref<platform::geom::Rectangle> getBounds();

  // Whether the bounds meet r enough. With minOverlap 0 or less: they share
  // an area above zero (touching edges do not count). Otherwise the shared
  // area must be at least min(b.width, r.width) * minOverlap *
  // min(b.height, r.height), b being the bounds.
  virtual bool intersects(const rt::Ref<platform::geom::Rectangle>& r, double minOverlap);

  // The test of intersects for given bounds b, for subclasses that refine it.
  static bool overlaps(const platform::geom::Rectangle& b, const platform::geom::Rectangle& r, double minOverlap);
};

}  // namespace orvex::pack
