/*
 * Handles areas that wrap around horizontally, folding columns and distances into one lap and
 * testing overlap across the seam. Loop lengths count tiles of 16 pixels, and a length of 0 or
 * less means no wrapping.
 */
#include "mining/world/Area.hpp"

#include "mining/world/Generate.hpp"
#include "runtime/Throw.hpp"

#include <algorithm>

namespace mining::world {

// Gives -1 for an area that does not loop, and 0 for a looping one without a readable width.
int32_t Area::parseLoop(const rt::String& areaId) {
  rt::Ref<orvexfl::IXml> def = Generate::get(areaId);
  if (!def || def->get(rt::String("looping")) != rt::String("true")) return -1;
  rt::String w = def->get(rt::String("width"));
  return w.isNull() ? 0 : rt::parseInt(w.view()).value_or(0);
}

int32_t Area::getLoop() const { return structures ? structures->loop : -1; }

// Corrects by one lap only: with a loop of 100, -3 becomes 97 but 250 becomes 150. foldX takes any
// distance and gives 50.
int32_t Area::__loopX(int32_t x) const {
  const int32_t l = objects ? objects->loop : -1;
  if (l <= 0) return x;
  if (x < 0) return x + l;
  if (x >= l) return x - l;
  return x;
}

int32_t Area::foldX(int32_t x) const {
  const int32_t l = getLoop();
  if (l <= 0) return x;
  x %= l;
  // The remainder keeps the sign of x: -130 in a loop of 100 leaves -30, hence 70.
  return x < 0 ? x + l : x;
}

// Picks the shorter way round: in a loop of 100 tiles, 1500 pixels become -100.
int32_t Area::adjustDx(int32_t dx) const {
  const int32_t l = getLoop();
  if (l <= 0) return dx;
  const double w = 16.0 * l;
  if (dx > w / 2) return static_cast<int32_t>(dx - w);
  if (dx < -w / 2) return static_cast<int32_t>(dx + w);
  return dx;
}

bool Area::intersectsLoop(const rt::Ref<platform::geom::Rectangle>& a, const rt::Ref<platform::geom::Rectangle>& b,
                          double fraction) {
  if (!a || !b) rt::throwString(rt::kNullObjectReference);
  if (a->intersects(*b)) return true;
  const int32_t l = getLoop();
  if (l < 1) return false;
  const double w = 16.0 * l;
  // This moves the caller's rectangle by one lap and leaves it there.
  b->x = b->x < w / 2 ? b->x + w : b->x - w;
  if (!(fraction > 0)) return a->intersects(*b);
  const double iw = std::min(a->x + a->width, b->x + b->width) - std::max(a->x, b->x);
  const double ih = std::min(a->y + a->height, b->y + b->height) - std::max(a->y, b->y);
  if (iw <= 0 || ih <= 0) return false;
  // Two 16 by 16 boxes at a fraction of 0.5 must share 128 square pixels. A direct hit above
  // returns without this test.
  return iw * ih >= std::min(a->width, b->width) * fraction * std::min(a->height, b->height);
}

int32_t Area::getStartX() const { return left ? left->fromX : 0; }
int32_t Area::getEndX() const { return right ? right->fromX : definedWidth; }
int32_t Area::getWidth() const { return definedWidth; }

}  // namespace mining::world
