/*
 * Gives the floating-point point its text form and registers it by name.
 */
#include "orvex/display/Point2D.hpp"

namespace orvex::display {

rt::String Point2D::toString() { return "[" + rt::String::fromFloat(x) + "," + rt::String::fromFloat(y) + "]"; }

}  // namespace orvex::display

RT_REGISTER(orvex::display::Point2D, "com.tamsinvoll.orvex.display.Point2D", rt::Object)
void orvex::display::Point2D::__reflect(rt::ClassBuilder<Point2D>& b) {
  // The constructor takes no coordinates: x and y start at 0.
  b.ctor<>().field("x", &Point2D::x).field("y", &Point2D::y).method("toString", &Point2D::toString);
}
