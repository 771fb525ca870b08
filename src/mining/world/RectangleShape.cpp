/*
 * Walks a block of cells row by row with the cursor (curX, curY). The constructor fixes the start
 * and the exclusive ends; hasNext, peekRun and remainingHint only read the cursor, while next and
 * skipRun move it. Those two do not test for the end, so a caller asks hasNext or peekRun first.
 */
#include "mining/world/RectangleShape.hpp"

#include <algorithm>

#include "mining/world/Shapes.hpp"

namespace mining::world::_Shapes {

namespace {
// start + value with the fraction dropped; the start itself for null.
int32_t bound(int32_t start, const rt::Dynamic& v) {
  if (v.isNull()) return start;
  // The sum is cut, not the size: start -3 and width 2.5 give -0.5 and so 0.
  return rt::floatToInt(static_cast<double>(start) + v.toFloat());
}
}  // namespace

Rectangle::Rectangle(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& variables) {
  const rt::Ref<rt::DynStringMap> vars = Shapes::varsOf(variables);
  stX = Shapes::has(element, "x") ? Shapes::toInt(Shapes::value(element, "x", vars)) : 0;
  const int32_t stY = Shapes::has(element, "y") ? Shapes::toInt(Shapes::value(element, "y", vars)) : 0;
  endX = bound(stX, Shapes::value(element, "width", vars));
  endY = bound(stY, Shapes::value(element, "height", vars));
  curX = stX;
  curY = stY;
}

bool Rectangle::hasNext() { return curY < endY; }

// Rest of this row plus the full rows below: stX 2, endX 5, endY 4 with the cursor at (4, 1) gives
// 1 + 3 * 2 = 7.
int64_t Rectangle::remainingHint() {
  if (curY >= endY) return 0;
  // A row is at least one cell wide (see the class comment).
  const int64_t row = std::max<int64_t>(1, static_cast<int64_t>(endX) - stX);
  const int64_t first = std::max<int64_t>(1, static_cast<int64_t>(endX) - curX);
  return first + row * (static_cast<int64_t>(endY) - curY - 1);
}

int32_t Rectangle::peekRun(int32_t& x, int32_t& y) {
  if (curY >= endY) return 0;
  x = curX;
  y = curY;
  // The rest of the row; one cell when the row is no wider (see above).
  return static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(endX) - curX));
}

// Expects n from 1 up to the run peekRun gave. It lands on the run's last cell, then steps as next
// does, so a full run wraps to the next row.
void Rectangle::skipRun(int32_t n) {
  curX += n - 1;
  if (++curX >= endX) {
    ++curY;
    curX = stX;
  }
}

void Rectangle::next(const rt::Ref<orvex::display::IPoint2D>& point) {
  point->x = curX;
  point->y = curY;
  if (++curX >= endX) {
    ++curY;
    curX = stX;
  }
}

}  // namespace mining::world::_Shapes

RT_REGISTER(mining::world::_Shapes::Rectangle, "com.tamsinvoll.mining.world._Shapes.Rectangle", rt::Object)
void mining::world::_Shapes::Rectangle::__reflect(rt::ClassBuilder<Rectangle>& b) {
  using C = Rectangle;
  b.ctor<rt::Dynamic, rt::Ref<rt::DynStringMap>>()
      .implements(mining::world::Shape::__staticClass())
      .field("curX", &C::curX)
      .field("curY", &C::curY)
      .field("stX", &C::stX)
      .field("endX", &C::endX)
      .field("endY", &C::endY)
      .method("hasNext", &C::hasNext)
      .method("next", &C::next);
}
