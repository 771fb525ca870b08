#pragma once
// An axis-aligned box that grows to cover points and boxes, for bounds of
// display content. Starts empty; `empty()` until something is added.

#include <algorithm>
#include <limits>

#include "platform/display/Affine.hpp"
#include "platform/geom/Rectangle.hpp"

namespace platform::display {

struct Bounds {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  bool empty() const { return !(minX <= maxX) || !(minY <= maxY); }
  void add(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  void add(const Bounds& o) {
    if (o.empty()) return;
    add(o.minX, o.minY);
    add(o.maxX, o.maxY);
  }
  // The four corners of the box x0..x1, y0..y1 after m.
  void addBox(double x0, double y0, double x1, double y1, const Affine& m) {
    add(m.mapX(x0, y0), m.mapY(x0, y0));
    add(m.mapX(x1, y0), m.mapY(x1, y0));
    add(m.mapX(x0, y1), m.mapY(x0, y1));
    add(m.mapX(x1, y1), m.mapY(x1, y1));
  }
  void addTransformed(const Bounds& o, const Affine& m) {
    if (!o.empty()) addBox(o.minX, o.minY, o.maxX, o.maxY, m);
  }
  double width() const { return empty() ? 0 : maxX - minX; }
  double height() const { return empty() ? 0 : maxY - minY; }
  // Left and top edges included, right and bottom excluded.
  bool contains(double x, double y) const { return x >= minX && x < maxX && y >= minY && y < maxY; }
  rt::Ref<geom::Rectangle> toRectangle() const {
    return empty() ? rt::make<geom::Rectangle>() : rt::make<geom::Rectangle>(minX, minY, maxX - minX, maxY - minY);
  }
};

}  // namespace platform::display
