#pragma once
// One control that a selection grid can hold, select and activate.
//
// An interface, implemented by display objects next to their rt::Object
// base; its class record ("com.tamsinvoll.controls.Clickable") is what they
// name in `.implements(...)`. Column sets keep controls as rt::Ref<rt::Object>
// and compare them by identity; the static helpers call C++ controls
// directly and any other object (a script record) through its operations by
// name.
//
// Operations, in this order:
//   getPos()      the bounds, in the space of the container registered with
//                 the control's column; x picks the column, y the row order
//   onHover(b)    true when the control becomes the selection, false when it
//                 stops being it
//   onClick()     performs the action; true when it counted as an activation
//   canSelect()   whether the control may take the selection now

#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassBuilder.hpp"

namespace controls {

class Clickable {
 public:
  virtual ~Clickable() = default;

  virtual rt::Ref<platform::geom::Rectangle> getPos() = 0;
  virtual void onHover(bool hovered) = 0;
  virtual bool onClick() = 0;
  virtual bool canSelect() = 0;

  // The C++ control behind `c`, or null.
  static Clickable* of(const rt::Ref<rt::Object>& c);
  // The operations on any control object; a null `c` throws "Null Object Reference".
  static rt::Ref<platform::geom::Rectangle> posOf(const rt::Ref<rt::Object>& c);
  static void hoverOf(const rt::Ref<rt::Object>& c, bool hovered);
  static bool clickOf(const rt::Ref<rt::Object>& c);
  static bool canSelectOf(const rt::Ref<rt::Object>& c);

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Clickable>& b);
};

}  // namespace controls
