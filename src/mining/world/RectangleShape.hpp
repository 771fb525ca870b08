#pragma once
// `_Shapes.Rectangle`: the generation shape of an axis-aligned block of
// cells, walked row by row from the first row down to `endY` - 1 and in
// each row from `stX` to `endX` - 1. Since the row end is tested only after
// a step, a width of 0 or less still gives one cell per row (at `stX`); a
// height of 0 or less gives none.
//
// Built from an element's "x", "y" (each 0 when absent), "width" and
// "height" (always evaluated; a missing or failing one makes the bound equal
// the start), in this order, each once (see Shapes for the evaluation).

#include <cstdint>

#include "mining/world/Shape.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world::_Shapes {

class Rectangle : public rt::Object, public Shape {
 public:
  RT_CLASS(Rectangle)

  Rectangle(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars);
  explicit Rectangle(rt::EmptyTag) {}

  int32_t curX = 0;
  int32_t curY = 0;
  int32_t stX = 0;
  int32_t endX = 0;
  int32_t endY = 0;

  bool hasNext() override;
  void next(const rt::Ref<orvex::display::IPoint2D>& point) override;
  int64_t remainingHint() override;
  int32_t peekRun(int32_t& x, int32_t& y) override;
  void skipRun(int32_t n) override;
};

}  // namespace mining::world::_Shapes
