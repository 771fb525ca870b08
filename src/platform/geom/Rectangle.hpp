#pragma once
// An axis-aligned rectangle of floating-point values: top-left corner (x, y)
// and size (width, height), in pixels in practice. A rectangle with a width
// or height of 0 or less is empty: it covers no area, meets nothing and
// contains nothing. Rectangles are made often (bounds, queries), so they are
// plain objects without events; the inline tests allocate nothing.

#include <algorithm>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace platform::geom {

class Rectangle : public rt::Object {
 public:
  RT_CLASS(Rectangle)

  explicit Rectangle(double x = 0, double y = 0, double width = 0, double height = 0)
      : x(x), y(y), width(width), height(height) {}

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  // Edges. Setting left or top moves that edge and keeps the opposite one;
  // setting right or bottom changes the size.
  double get_left() const { return x; }
  void set_left(double v) {
    width -= v - x;
    x = v;
  }
  double get_right() const { return x + width; }
  void set_right(double v) { width = v - x; }
  double get_top() const { return y; }
  void set_top(double v) {
    height -= v - y;
    y = v;
  }
  double get_bottom() const { return y + height; }
  void set_bottom(double v) { height = v - y; }

  bool isEmpty() const { return !(width > 0) || !(height > 0); }
  void setEmpty() { x = y = width = height = 0; }

  // True only when the two share an area greater than zero: rectangles that
  // touch along an edge or at a corner do not intersect.
  bool intersects(const Rectangle& r) const {
    return std::max(x, r.x) < std::min(x + width, r.x + r.width) &&
           std::max(y, r.y) < std::min(y + height, r.y + r.height);
  }
  bool intersectsRef(const rt::Ref<Rectangle>& r) const { return intersects(*r); }
  // The shared area as a new rectangle; a new empty rectangle (0, 0, 0, 0)
  // when the two do not intersect.
  rt::Ref<Rectangle> intersection(const rt::Ref<Rectangle>& r) const;
  // The smallest rectangle covering both; an empty one adds nothing, so the
  // union with an empty rectangle is a copy of the other one.
  rt::Ref<Rectangle> union_(const rt::Ref<Rectangle>& r) const;
  // (px, py) lies inside: left and top edges included, right and bottom
  // edges excluded.
  bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  // r lies wholly inside (edges may coincide); an empty rectangle contains
  // nothing and an empty r is not contained.
  bool containsRect(const rt::Ref<Rectangle>& r) const;

  void setTo(double nx, double ny, double nw, double nh) {
    x = nx;
    y = ny;
    width = nw;
    height = nh;
  }
  void copyFrom(const Rectangle& r) { setTo(r.x, r.y, r.width, r.height); }
  void copyFromRef(const rt::Ref<Rectangle>& r) { copyFrom(*r); }
  rt::Ref<Rectangle> clone() const { return rt::make<Rectangle>(x, y, width, height); }
  // Grows by dx on the left and on the right, by dy at the top and at the bottom.
  void inflate(double dx, double dy) {
    x -= dx;
    width += 2 * dx;
    y -= dy;
    height += 2 * dy;
  }
  void offset(double dx, double dy) {
    x += dx;
    y += dy;
  }
  bool equals(const rt::Ref<Rectangle>& r) const;

  // "(x=0, y=0, width=16, height=16)"
  rt::String toString() override;
};

}  // namespace platform::geom
