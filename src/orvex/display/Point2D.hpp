#pragma once
// A floating-point point record.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace orvex::display {

class Point2D : public rt::Object {
 public:
  RT_CLASS(Point2D)

  Point2D() = default;

  double x = 0;
  double y = 0;

  // "[x,y]"
  rt::String toString() override;
};

}  // namespace orvex::display
