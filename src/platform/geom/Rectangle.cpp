/*
 * Combines and compares rectangles and registers the class with the runtime. The combining methods
 * work on edges and turn the result back into a position and size, always in a new object. Empty
 * rectangles are sorted out before any edges are combined.
 */
#include "platform/geom/Rectangle.hpp"

#include <algorithm>

namespace platform::geom {

rt::Ref<Rectangle> Rectangle::intersection(const rt::Ref<Rectangle>& r) const {
  const Rectangle& o = *r;
  // Without this test, rectangles spanning x 0..10 and 20..30 would give a width of 10 - 20 = -10.
  if (!intersects(o)) return rt::make<Rectangle>();
  double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  double x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
  // For (0, 0, 10, 10) and (5, 5, 10, 10) the edges are 5 and 10 on both axes, giving (5, 5, 5,
  // 5).
  return rt::make<Rectangle>(x0, y0, x1 - x0, y1 - y0);
}

// The trailing underscore is there because union is a C++ keyword; the runtime knows the method as
// "union".
rt::Ref<Rectangle> Rectangle::union_(const rt::Ref<Rectangle>& r) const {
  const Rectangle& o = *r;
  // An empty rectangle still has a position, which would stretch the result: (0, 0, 0, 0) with
  // (50, 50, 10, 10) would otherwise become (0, 0, 60, 60). When both are empty, the copy is of r.
  if (isEmpty()) return o.clone();
  if (o.isEmpty()) return clone();
  double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
  double x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
  return rt::make<Rectangle>(x0, y0, x1 - x0, y1 - y0);
}

bool Rectangle::containsRect(const rt::Ref<Rectangle>& r) const {
  const Rectangle& o = *r;
  if (isEmpty() || o.isEmpty()) return false;
  // Right and bottom edges count here, unlike in contains: a non-empty rectangle contains itself
  // but not its own bottom-right corner point.
  return o.x >= x && o.y >= y && o.x + o.width <= x + width && o.y + o.height <= y + height;
}

// Compares the fields, not the area covered, so two empty rectangles at different positions are
// unequal.
bool Rectangle::equals(const rt::Ref<Rectangle>& r) const {
  return r && r->x == x && r->y == y && r->width == width && r->height == height;
}

rt::String Rectangle::toString() {
  return "(x=" + rt::String::fromFloat(x) + ", y=" + rt::String::fromFloat(y) +
         ", width=" + rt::String::fromFloat(width) + ", height=" + rt::String::fromFloat(height) + ")";
}

}  // namespace platform::geom

RT_REGISTER(platform::geom::Rectangle, "platform.geom.Rectangle", rt::Object)
void platform::geom::Rectangle::__reflect(rt::ClassBuilder<Rectangle>& b) {
  b.ctor<double, double, double, double>()
      .field("x", &Rectangle::x)
      .field("y", &Rectangle::y)
      .field("width", &Rectangle::width)
      .field("height", &Rectangle::height)
      .property("left", &Rectangle::get_left, &Rectangle::set_left)
      .property("right", &Rectangle::get_right, &Rectangle::set_right)
      .property("top", &Rectangle::get_top, &Rectangle::set_top)
      .property("bottom", &Rectangle::get_bottom, &Rectangle::set_bottom)
      .method("isEmpty", &Rectangle::isEmpty)
      .method("setEmpty", &Rectangle::setEmpty)
      .method("intersects", &Rectangle::intersectsRef)
      .method("intersection", &Rectangle::intersection)
      .method("union", &Rectangle::union_)
      .method("contains", &Rectangle::contains)
      .method("containsRect", &Rectangle::containsRect)
      .method("setTo", &Rectangle::setTo)
      .method("copyFrom", &Rectangle::copyFromRef)
      .method("clone", &Rectangle::clone)
      .method("inflate", &Rectangle::inflate)
      .method("offset", &Rectangle::offset)
      .method("equals", &Rectangle::equals)
      .method("toString", &Rectangle::toString);
}
