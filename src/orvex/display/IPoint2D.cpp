/*
 * Gives the integer point its text form and registers its constructor, fields and toString() by
 * name.
 */
#include "orvex/display/IPoint2D.hpp"

namespace orvex::display {

// With x = 3 and y = -2 this gives "[3,-2]".
rt::String IPoint2D::toString() { return "[" + rt::String::fromInt(x) + "," + rt::String::fromInt(y) + "]"; }

}  // namespace orvex::display

RT_REGISTER(orvex::display::IPoint2D, "com.tamsinvoll.orvex.display.IPoint2D", rt::Object)
void orvex::display::IPoint2D::__reflect(rt::ClassBuilder<IPoint2D>& b) {
  b.ctor<int32_t, int32_t>()
      .field("x", &IPoint2D::x)
      .field("y", &IPoint2D::y)
      .method("toString", &IPoint2D::toString);
}
