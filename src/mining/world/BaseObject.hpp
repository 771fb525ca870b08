#pragma once
// A world object that stands in an area at a position.
//
// `area` is typed as a plain object until the area class exists: read it
// through rt::cast<mining::world::Area>(obj->area).

#include "mining/world/Object.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

class BaseObject : public world::Object {
 public:
  BaseObject() = default;
  explicit BaseObject(rt::EmptyTag) {}

  // The area the object stands in (also for a vehicle); held weakly.
  rt::WeakRef<rt::Object> area;
  // Size in pixels, for `getBounds`.
  double width_px = 0;
  double height_px = 0;

  // Moves the object to (x, y) pixels; `flag` is set when a save is loaded.
  virtual void setPosition(double x, double y, bool flag);
  // x, y, width and height in pixels.
  virtual rt::Ref<platform::geom::Rectangle> getBounds();
  using platform::display::DisplayObject::getBounds;

  rt::Ref<rt::Object> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<rt::Object>& a) { area = a; }

  RT_CLASS(BaseObject)
};

}  // namespace mining::world
