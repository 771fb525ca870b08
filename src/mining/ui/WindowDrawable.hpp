#pragma once
// A window frame of width x height (height at least 16) drawn from the
// "window" sheet (16 x 16 tiles): tile rows 0-2 hold the corners, edges and
// centre fill of a frame, row 3 the left end, middle and right end of a
// one-tile-high bar, used when the height is 16. Every `create` makes a new
// tile layer with all pieces in one tile batch: centre, top and bottom edges,
// left and right edges, then the four corners, so where the size is not a
// multiple of 16 the right and bottom pieces cover the overhang.

#include "orvexfl/Drawable.hpp"
#include "runtime/Object.hpp"

namespace mining::ui {

class WindowDrawable : public rt::Object, public orvexfl::Drawable {
 public:
  RT_CLASS(WindowDrawable)

  static constexpr const char* SHEET = "window";
  static constexpr int32_t TILE = 16;

  WindowDrawable(double width, double height);
  explicit WindowDrawable(rt::EmptyTag) {}

  double width = 0;
  double height = 16;

  double getWidth() override { return width; }
  double getHeight() override { return height; }
  rt::Ref<platform::display::DisplayObject> create(double x, double y) override;
};

}  // namespace mining::ui
