/*
 * Walks the cells of a shape whose left and right ends slide from a top span to a bottom span, row
 * by row. The constructor evaluates the bounds and sets the cursor, `next` hands out one cell, and
 * `peekRun` with `skipRun` handle the rest of a row at once. Both ways advance through `step`, so
 * they visit the same cells and can be mixed.
 */
#include "mining/world/Trapezoid.hpp"

#include <algorithm>
#include <cmath>

#include "mining/world/Shapes.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

Trapezoid::Trapezoid(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& variables) {
  const rt::Dynamic top = Shapes::firstChild(element, "top");
  const rt::Dynamic bot = Shapes::firstChild(element, "bottom");
  if (top.isNull() || bot.isNull()) rt::throwString(rt::String("Trapezoid needs a top and a bottom element"));
  const rt::Ref<rt::DynStringMap> vars = Shapes::varsOf(variables);
  auto num = [&](const rt::Dynamic& e, const char* name) { return Shapes::toInt(Shapes::value(e, name, vars)); };
  topY = num(top, "y");
  topX1 = num(top, "fromX");
  topX2 = num(top, "toX");
  bottomY = num(bot, "y");
  bottomX1 = num(bot, "fromX");
  bottomX2 = num(bot, "toX");
  fromX = curX = topX1;
  toX = topX2;
  curY = Shapes::has(element, "top") ? num(element, "top") : topY;
  bottom = Shapes::has(element, "bottom") ? num(element, "bottom") : bottomY;
}

bool Trapezoid::hasNext() { return curY < bottom; }

void Trapezoid::next(const rt::Ref<orvex::display::IPoint2D>& point) {
  point->x = curX;
  point->y = curY;
  step();
}

int32_t Trapezoid::peekRun(int32_t& x, int32_t& y) {
  if (curY >= bottom) return 0;
  x = curX;
  // The subtraction is done in 64 bits, as bounds far apart could overflow 32.
  y = curY;
  // The rest of the row; one cell when the row is no wider (see above).
  return static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(toX) - curX));
}

void Trapezoid::skipRun(int32_t n) {
  // Moves to the last cell of the run and lets `step` leave it, so the change of row is handled in
  // one place. `n` should be a length of at least 1, as `peekRun` gives it.
  curX += n - 1;
  step();
}

void Trapezoid::step() {
  // The test comes after the move, which is why a row with no width still yields one cell.
  if (++curX < toX) return;
  ++curY;
  if (curY >= bottomY) {
    fromX = bottomX1;
    toX = bottomX2;
  } else if (curY > topY) {
    // curY lies strictly between topY and bottomY here, so the span of rows is not 0.
    const double t = (static_cast<double>(curY) - topY) / (static_cast<double>(bottomY) - topY);
    // With topY 0, bottomY 4, topX1 10 and bottomX1 4, row 1 has t 0.25, so 8.5 rounds up to 9.
    fromX = rt::floatToInt(std::floor(topX1 * (1 - t) + bottomX1 * t + 0.5));
    toX = rt::floatToInt(std::floor(topX2 * (1 - t) + bottomX2 * t + 0.5));
  }
  curX = fromX;
}

bool Trapezoid::hasSpans(const rt::Dynamic& element) {
  return !Shapes::firstChild(element, "top").isNull() && !Shapes::firstChild(element, "bottom").isNull();
}

}  // namespace mining::world

RT_REGISTER(mining::world::Trapezoid, "com.tamsinvoll.mining.world.Trapezoid", rt::Object)
void mining::world::Trapezoid::__reflect(rt::ClassBuilder<Trapezoid>& b) {
  using C = Trapezoid;
  b.ctor<rt::Dynamic, rt::Ref<rt::DynStringMap>>()
      .implements(mining::world::Shape::__staticClass())
      .field("curX", &C::curX)
      .field("curY", &C::curY)
      .field("fromX", &C::fromX)
      .field("toX", &C::toX)
      .field("topY", &C::topY)
      .field("topX1", &C::topX1)
      .field("topX2", &C::topX2)
      .field("bottom", &C::bottom)
      .field("bottomY", &C::bottomY)
      .field("bottomX1", &C::bottomX1)
      .field("bottomX2", &C::bottomX2)
      .method("hasNext", &C::hasNext)
      .method("next", &C::next)
      .staticMethod("hasSpans", &C::hasSpans);
}
