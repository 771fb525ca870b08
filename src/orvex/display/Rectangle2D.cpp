/*
 * Registers the floating-point rectangle by name under Rectangle, with a constructor taking four
 * doubles.
 */
#include "orvex/display/Rectangle2D.hpp"

RT_REGISTER(orvex::display::Rectangle2D, "com.tamsinvoll.orvex.display.Rectangle2D", orvex::display::Rectangle)
void orvex::display::Rectangle2D::__reflect(rt::ClassBuilder<Rectangle2D>& b) {
  b.ctor<double, double, double, double>();
}
