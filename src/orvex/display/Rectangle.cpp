/*
 * Stores four dynamic values as a rectangle, prints them and registers the class by name.
 */
#include "orvex/display/Rectangle.hpp"

#include <utility>

namespace orvex::display {

Rectangle::Rectangle(rt::Dynamic x, rt::Dynamic y, rt::Dynamic width, rt::Dynamic height)
    : x(std::move(x)), y(std::move(y)), width(std::move(width)), height(std::move(height)) {}

rt::String Rectangle::toString() {
  // Each field is converted by its own dynamic type, since no number is required here; 1, 2, 30
  // and 40 held as integers give "Rect [1,2, 30,40]".
  return "Rect [" + x.toString() + "," + y.toString() + ", " + width.toString() + "," + height.toString() + "]";
}

}  // namespace orvex::display

RT_REGISTER(orvex::display::Rectangle, "com.tamsinvoll.orvex.display.Rectangle", rt::Object)
void orvex::display::Rectangle::__reflect(rt::ClassBuilder<Rectangle>& b) {
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .field("x", &Rectangle::x)
      .field("y", &Rectangle::y)
      .field("width", &Rectangle::width)
      .field("height", &Rectangle::height)
      .method("toString", &Rectangle::toString);
}
