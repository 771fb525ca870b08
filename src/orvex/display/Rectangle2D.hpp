#pragma once
// The floating-point form of the rectangle record: every field holds a float.

#include "orvex/display/Rectangle.hpp"

namespace orvex::display {

class Rectangle2D : public Rectangle {
 public:
  RT_CLASS(Rectangle2D)

  explicit Rectangle2D(double x = 0, double y = 0, double width = 0, double height = 0)
      : Rectangle(rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(width), rt::Dynamic(height)) {}
};

}  // namespace orvex::display
