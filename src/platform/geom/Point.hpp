#pragma once
// A 2-D point or vector of floating-point values (pixels in practice). Points
// are small and made often, so they are plain objects without events.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace platform::geom {

class Point : public rt::Object {
 public:
  RT_CLASS(Point)

  explicit Point(double x = 0, double y = 0) : x(x), y(y) {}

  double x = 0;
  double y = 0;

  // Distance from (0, 0).
  double get_length() const;

  // A new point: this plus p, this minus p.
  rt::Ref<Point> add(const rt::Ref<Point>& p) const;
  rt::Ref<Point> subtract(const rt::Ref<Point>& p) const;
  // Scales the point so that its length becomes `thickness`; a point at
  // (0, 0) stays there.
  void normalize(double thickness);
  void offset(double dx, double dy) {
    x += dx;
    y += dy;
  }
  void setTo(double nx, double ny) {
    x = nx;
    y = ny;
  }
  void copyFrom(const rt::Ref<Point>& p);
  rt::Ref<Point> clone() const { return rt::make<Point>(x, y); }
  // Same coordinates (a null point equals nothing).
  bool equals(const rt::Ref<Point>& p) const;

  static double distance(const rt::Ref<Point>& a, const rt::Ref<Point>& b);

  // "(x=1, y=2)"
  rt::String toString() override;
};

}  // namespace platform::geom
