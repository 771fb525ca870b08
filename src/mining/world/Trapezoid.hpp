#pragma once
// The generation shape of rows whose ends are blended between a top span
// and a bottom span. By default it walks the rows `topY` to `bottomY` - 1:
// row `topY` spans the top span [`topX1`, `topX2`), each further row the
// linear blend of the two spans rounded half up, and rows at or past
// `bottomY` (walked when the element's "bottom" lies beyond it) the bottom
// span; rows before `topY` (walked when the element's "top" lies before it)
// keep the top span. A row whose bound is not above its first column gives
// one cell, at its first column.
//
// Built from the first "top" child ("y", "fromX", "toX"), then the first
// "bottom" child (the same), then the element's own "top" and "bottom"
// (each only when present), in this order (see Shapes for the evaluation).
// Both children are required: without one the constructor throws
// "Trapezoid needs a top and a bottom element" before evaluating anything
// (`Shapes.parse` checks with `hasSpans` and logs instead).

#include <cstdint>

#include "mining/world/Shape.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Trapezoid : public rt::Object, public Shape {
 public:
  RT_CLASS(Trapezoid)

  Trapezoid(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars);
  explicit Trapezoid(rt::EmptyTag) {}

  int32_t curX = 0;
  int32_t curY = 0;
  int32_t fromX = 0;
  int32_t toX = 0;
  int32_t topY = 0;
  int32_t topX1 = 0;
  int32_t topX2 = 0;
  int32_t bottom = 0;
  int32_t bottomY = 0;
  int32_t bottomX1 = 0;
  int32_t bottomX2 = 0;

  bool hasNext() override;
  void next(const rt::Ref<orvex::display::IPoint2D>& point) override;
  int32_t peekRun(int32_t& x, int32_t& y) override;
  void skipRun(int32_t n) override;

  // Whether the element has both a "top" and a "bottom" child.
  static bool hasSpans(const rt::Dynamic& element);

 private:
  // Steps past the cell at `curX`, onto the next row after its last one.
  void step();
};

}  // namespace mining::world
