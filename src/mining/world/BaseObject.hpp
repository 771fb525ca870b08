#pragma once
// A thing that stands in an area at a pixel position: the base of world
// objects (players, vehicles, NPCs, enemies, items) and what an area's object
// layer indexes. It is not itself a display object: what shows it is its
// `renderer` sprite, made by the renderers when the area is shown.
//
// The area is held weakly (the area's layer holds the object) and typed as a
// plain object to keep this header below the area's; read it with `getArea`.

#include "orvex/pack/Boundable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

class Area;

class BaseObject : public orvex::pack::Boundable {
 public:
  BaseObject() = default;
  explicit BaseObject(rt::EmptyTag) {}

  // The area the object stands in (also for a vehicle); held weakly.
  rt::WeakRef<rt::Object> area;
  // The sprite that shows the object, or null while it is not shown.
  rt::Ref<platform::display::DisplayObject> renderer;
  // Left and top of the object's box, in pixels of its area.
  double x = 0;
  double y = 0;
  // Size in pixels, for `getBounds`.
  double width_px = 0;
  double height_px = 0;

  double get_x() const { return x; }
  void set_x(double v) { x = v; }
  double get_y() const { return y; }
  void set_y(double v) { y = v; }
  // Moves the object's box to (x, y) pixels; `flag` is set when a save is
  // loaded. The area's index follows through `Area.moveObject`, which the
  // movers call; this only changes the position.
  virtual void setPosition(double x, double y, bool flag);

  // Called by the object layer after `area` was set to the area entered.
  virtual void addedToArea();
  // Called by the object layer after `area` was cleared, with the area left.
  virtual void removedFromArea(const rt::Ref<rt::Object>& area);
  // Whether the object is a player (with `local`: the local player only).
  // Plain objects answer false; a vehicle answers for its rider.
  virtual bool isPlayer(bool local = false);
  // Whether the object belongs in the saved record of its area.
  virtual bool canSave();
  // The box (x, y, width_px, height_px). The rectangle is the object's own
  // and is overwritten by the next call: copy what you keep.
  rt::Ref<platform::geom::Rectangle> getBounds() override;

  rt::Ref<rt::Object> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<rt::Object>& a) { area = a; }
  // The area as an Area, or null.
  rt::Ref<Area> getArea() const;

  // A scratch rectangle shared by area queries (`Area.getTileRect`,
  // `Area.hasObject`, `Structure.getInnerBounds`): valid only until the
  // next such call.
  static rt::Ref<platform::geom::Rectangle> rectangle;

  RT_CLASS(BaseObject)

 private:
  rt::Ref<platform::geom::Rectangle> bounds_;
};

}  // namespace mining::world
