#pragma once
// A size plus a recipe for a display object: it knows how wide and high it
// is and makes a fresh display object of itself at a given position, as often
// as asked (nothing is shared between two `create` calls). Windows take their
// background from one, buttons their face, the drawable factories cache them.
//
// An interface, implemented by plain objects next to rt::Object; its class
// record ("com.tamsinvoll.orvexfl.Drawable") is what they name in
// `.implements(...)`. Holders keep drawables as rt::Ref<rt::Object>; the
// static helpers work on C++ drawables directly and on any other object
// (a script record, say) through its operations by name.

#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class Drawable {
 public:
  virtual ~Drawable() = default;

  virtual double getWidth() = 0;
  virtual double getHeight() = 0;
  // A new display object with its top-left corner at (x, y), or null.
  virtual rt::Ref<platform::display::DisplayObject> create(double x, double y) = 0;

  // The C++ drawable behind `d`, or null.
  static Drawable* of(const rt::Ref<rt::Object>& d);
  // The three operations on any drawable object (by name when it is not a
  // C++ drawable). A null `d` throws "Null Object Reference".
  static double widthOf(const rt::Ref<rt::Object>& d);
  static double heightOf(const rt::Ref<rt::Object>& d);
  static rt::Ref<platform::display::DisplayObject> createOf(const rt::Ref<rt::Object>& d, double x, double y);

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Drawable>& b);
};

}  // namespace orvexfl
