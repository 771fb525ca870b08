#pragma once
// A rectangle record for the layout of formatted text. Its four fields hold
// whatever values they were given (numbers in practice); it has no geometry
// of its own. Rectangle arithmetic on pixels uses platform::geom::Rectangle.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace orvex::display {

class Rectangle : public rt::Object {
 public:
  RT_CLASS(Rectangle)

  Rectangle(rt::Dynamic x, rt::Dynamic y, rt::Dynamic width, rt::Dynamic height);
  explicit Rectangle(rt::EmptyTag) {}

  rt::Dynamic x;
  rt::Dynamic y;
  rt::Dynamic width;
  rt::Dynamic height;

  // "Rect [x,y, width,height]": a space only after the second comma.
  rt::String toString() override;
};

}  // namespace orvex::display
