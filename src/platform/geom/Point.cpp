/*
 * Provides the vector arithmetic of a 2-D point and registers it with the runtime. Sums and
 * differences are returned as new points, while normalize and copyFrom change the point itself.
 */
#include "platform/geom/Point.hpp"

#include <cmath>

namespace platform::geom {

double Point::get_length() const { return std::sqrt(x * x + y * y); }

rt::Ref<Point> Point::add(const rt::Ref<Point>& p) const { return rt::make<Point>(x + p->x, y + p->y); }

rt::Ref<Point> Point::subtract(const rt::Ref<Point>& p) const { return rt::make<Point>(x - p->x, y - p->y); }

// Keeps the direction: (3, 4) with thickness 10 has length 5, so the factor 2 gives (6, 8). A
// negative thickness turns the point to the opposite side.
void Point::normalize(double thickness) {
  double len = get_length();
  // Without this, the division would give infinity and 0 times infinity would leave NaN in both
  // coordinates.
  if (len == 0) return;
  double f = thickness / len;
  x *= f;
  y *= f;
}

void Point::copyFrom(const rt::Ref<Point>& p) {
  x = p->x;
  y = p->y;
}

// The null test must come first, and coordinates are compared exactly.
bool Point::equals(const rt::Ref<Point>& p) const { return p && p->x == x && p->y == y; }

double Point::distance(const rt::Ref<Point>& a, const rt::Ref<Point>& b) {
  double dx = a->x - b->x, dy = a->y - b->y;
  return std::sqrt(dx * dx + dy * dy);
}

rt::String Point::toString() {
  return "(x=" + rt::String::fromFloat(x) + ", y=" + rt::String::fromFloat(y) + ")";
}

}  // namespace platform::geom

RT_REGISTER(platform::geom::Point, "platform.geom.Point", rt::Object)
void platform::geom::Point::__reflect(rt::ClassBuilder<Point>& b) {
  // The length property has no setter; normalize is the way to change it.
  b.ctor<double, double>()
      .field("x", &Point::x)
      .field("y", &Point::y)
      .property("length", &Point::get_length, nullptr)
      .method("add", &Point::add)
      .method("subtract", &Point::subtract)
      .method("normalize", &Point::normalize)
      .method("offset", &Point::offset)
      .method("setTo", &Point::setTo)
      .method("copyFrom", &Point::copyFrom)
      .method("clone", &Point::clone)
      .method("equals", &Point::equals)
      .method("toString", &Point::toString)
      .staticMethod("distance", &Point::distance);
}
